#pragma once
// Running the real plexo-batch executable from a test, inside a scratch
// folder, with its console and exit status captured.

#include "support/TempFiles.h"

#include <cstdlib>
#include <string>

#include <sys/wait.h>

namespace batchrun {

struct BatchRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs plexo-batch inside `dir` with the given argument string (already
// quoted as the shell needs); standard output and error also stay in the
// folder as stdout.txt and stderr.txt.
inline BatchRun runBatch(const testsupport::TempDir& dir, const std::string& args)
{
    const std::string outFile = dir.file("stdout.txt");
    const std::string errFile = dir.file("stderr.txt");
    const std::string command = "cd '" + dir.path().string() + "' && '" PLEXO_BATCH_EXE "' " + args + " >'" +
                                outFile + "' 2>'" + errFile + "'";
    const int raw = std::system(command.c_str());
    BatchRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = testsupport::readText(outFile);
    run.err = testsupport::readText(errFile);
    return run;
}

}  // namespace batchrun
