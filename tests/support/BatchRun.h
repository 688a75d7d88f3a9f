#pragma once
// Runs the plexo-batch program (PLEXO_BATCH_EXE, set by the test build) in a
// scratch folder and collects what it printed and its exit status.

#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace testsupport {

struct BatchRun {
    int status = -1;  // exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs plexo-batch inside `dir` with the given argument string (already
// quoted as the shell needs); standard output and error are kept in
// stdout.txt and stderr.txt there.
inline BatchRun runBatch(const TempDir& dir, const std::string& args)
{
    const std::string outFile = dir.file("stdout.txt");
    const std::string errFile = dir.file("stderr.txt");
    const std::string command = "cd '" + dir.path().string() + "' && '" PLEXO_BATCH_EXE "' " + args + " >'" +
                                outFile + "' 2>'" + errFile + "'";
    const int raw = std::system(command.c_str());
    BatchRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readText(outFile);
    run.err = readText(errFile);
    return run;
}

// Runs the batch tool inside the test process (RunBatchTool, declared in
// batch/BatchRunner.h, which the including test links) on `args`, each with
// "{d}" standing for `folder`. Standard output is captured; `err` holds the
// tool's own error stream.
template <class RunTool>
BatchRun runBatchInFolder(RunTool runTool, const std::string& folder, const std::vector<std::string>& args)
{
    std::vector<std::string> expanded;
    for (const std::string& a : args)
        expanded.push_back(inFolder(a, folder));
    std::ostringstream out, err;
    testing::internal::CaptureStdout();
    BatchRun run;
    run.status = runTool(expanded, out, err);
    run.out = testing::internal::GetCapturedStdout();
    run.err = err.str();
    return run;
}

}  // namespace testsupport
