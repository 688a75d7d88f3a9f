#include "coseg/LabelFileIO.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace LabelFile {

namespace {

bool readWholeFile(const std::string& path, std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    std::fclose(file);
    return true;
}

// Calls parse(token start, token end pointer out) on each token in turn
// until it returns false.
template <class Parse>
void forEachToken(const std::string& text, Parse parse)
{
    const char* p = text.c_str();
    while (true) {
        while (*p && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (!*p)
            return;
        const char* end = p;
        const bool ok = parse(p, &end);
        if (!ok)
            return;
        // A number followed directly by other characters ends the list.
        if (*end && !std::isspace(static_cast<unsigned char>(*end)))
            return;
        p = end;
    }
}

}  // namespace

bool ReadInts(const std::string& path, std::vector<int>& values)
{
    values.clear();
    std::string text;
    if (!readWholeFile(path, text))
        return false;
    forEachToken(text, [&](const char* start, const char** end) {
        char* stop = nullptr;
        errno = 0;
        const long v = std::strtol(start, &stop, 10);
        if (stop == start || errno == ERANGE || v < INT_MIN || v > INT_MAX)
            return false;
        values.push_back(static_cast<int>(v));
        *end = stop;
        return true;
    });
    return true;
}

bool ReadTruncatedFloats(const std::string& path, std::vector<int>& values)
{
    values.clear();
    std::string text;
    if (!readWholeFile(path, text))
        return false;
    forEachToken(text, [&](const char* start, const char** end) {
        char* stop = nullptr;
        const float v = std::strtof(start, &stop);
        if (stop == start || !std::isfinite(v) || v <= -2147483648.0f || v >= 2147483648.0f)
            return false;
        values.push_back(static_cast<int>(v));
        *end = stop;
        return true;
    });
    return true;
}

bool WriteInts(const std::string& path, const std::vector<int>& values)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    for (const int v : values)
        std::fprintf(file, "%d\n", v);
    return std::fclose(file) == 0;
}

void PrintWriteError(const std::string& path)
{
    std::printf("  $$ ERROR: Fail to write file %s!\n", path.c_str());
    std::fflush(stdout);
}

}  // namespace LabelFile
