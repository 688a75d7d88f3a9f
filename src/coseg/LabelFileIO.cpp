/*
 * Writes label files through IO::AtomicFile and prints the console messages for files that fail to
 * be written or read. CountProblem turns the result of a bounded read into a readable reason.
 */
#include "coseg/LabelFileIO.h"

#include "io/AtomicFile.h"

#include <algorithm>
#include <cstdio>

namespace LabelFile {

int LargestAllowedLabel(int triangles)
{
    // For example, 14 triangles allow labels up to 999999, and 2,000,000 triangles allow labels up
    // to 1,999,999.
    return std::max(triangles, 1000000) - 1;
}

bool WriteInts(const std::string& path, const std::vector<int>& values)
{
    IO::AtomicFile file;
    if (!file.Open(path))
        return false;
    for (const int v : values)
        if (std::fprintf(file.Stream(), "%d\n", v) < 0) {
            file.SetFailed();
            break;
        }
    return file.Commit();
}

void PrintWriteError(const std::string& path)
{
    std::printf("  $$ ERROR: Fail to write file %s!\n", path.c_str());
    std::fflush(stdout);
}

void PrintFileProblem(const std::string& path, const std::string& reason)
{
    std::printf("  $$ ERROR: %s: %s\n", path.c_str(), reason.c_str());
    std::fflush(stdout);
}

std::string CountProblem(const Values& read, int expected, const char* what)
{
    if (static_cast<long long>(read.values.size()) == expected)
        return std::string();
    // A read that stopped early reports where it stopped rather than a bare count mismatch.
    if (read.stopLine > 0)
        return StopReason(read);
    return std::to_string(read.values.size()) + " values for " + std::to_string(expected) + " " + what;
}

}  // namespace LabelFile
