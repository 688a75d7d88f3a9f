// plexo-batch's progress line and Ctrl+C: on a terminal (a pseudo-terminal
// here) standard error shows one updating progress line; redirected to a
// file it shows nothing extra; SIGINT stops the running step at its next
// poll, leaves no partial file and ends with status 130.
#include "batch/BatchRunner.h"
#include "batch/BatchTerminal.h"

#include "support/BatchRun.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::TempDir;

namespace {

// A flat n x n grid of squares, two triangles each: (n+1)^2 vertices.
std::string gridOff(int n)
{
    std::ostringstream s;
    s << "OFF\n" << (n + 1) * (n + 1) << ' ' << 2 * n * n << " 0\n";
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            s << i << ' ' << j << " 0\n";
    auto at = [n](int i, int j) { return i * (n + 1) + j; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            s << "3 " << at(i, j) << ' ' << at(i + 1, j) << ' ' << at(i + 1, j + 1) << '\n';
            s << "3 " << at(i, j) << ' ' << at(i + 1, j + 1) << ' ' << at(i, j + 1) << '\n';
        }
    return s.str();
}

struct PtyRun {
    int status = -1;      // exit status, or -1
    std::string output;   // standard output and error as the terminal got them
};

// Runs plexo-batch in `dir` on a pseudo-terminal (its standard output and
// error both). When `interruptOn` is not empty, sends SIGINT once the output
// holds that text.
PtyRun runOnTerminal(const TempDir& dir, const std::vector<std::string>& args, const std::string& interruptOn = "")
{
    PtyRun run;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return run;
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0)
            _exit(127);
        std::vector<char*> argv{const_cast<char*>(PLEXO_BATCH_EXE)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(PLEXO_BATCH_EXE, argv.data());
        _exit(127);
    }
    bool interrupted = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;  // the child closed the terminal
            run.output.append(buffer, static_cast<std::size_t>(n));
        }
        if (!interruptOn.empty() && !interrupted && run.output.find(interruptOn) != std::string::npos) {
            kill(pid, SIGINT);
            interrupted = true;
        }
    }
    int raw = 0;
    if (waitpid(pid, &raw, 0) == pid && WIFEXITED(raw))
        run.status = WEXITSTATUS(raw);
    close(master);
    return run;
}

int lineCount(const std::string& path)
{
    std::ifstream in(path);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        ++n;
    return n;
}

}  // namespace

TEST(BatchTerminal, TheLineNamesStepModelStageAndPercentWithinTheWidth)
{
    struct Case {
        Progress::Report report;
        std::size_t width;
        std::string line;
    };
    const Case cases[] = {
        {{"distance matrix", "cow", 2, 4, 0.421}, 80, "[2/4] cow: distance matrix 42%"},
        {{"loading", "", 0, 0, -1.0}, 80, "loading"},
        {{"shape context", "bull", 1, 1, 1.0}, 80, "[1/1] bull: shape context 100%"},
        {{"distance matrix", "a-very-long-model-name", 10, 12, 0.5}, 20, "[10/12] a-very-long-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BatchTerminal::LineOf(c.report, c.width), c.line);
}

TEST(BatchTerminal, VersionIsPrintedWithoutRunningAnything)
{
    TempDir dir;
    const testsupport::BatchRun run = testsupport::runBatch(dir, "--version");
    EXPECT_EQ(run.status, kBatchOk);
    EXPECT_EQ(run.out, "plexo-batch 1.0\n");
    EXPECT_EQ(run.err, "");
}

TEST(BatchTerminal, ProgressShowsOnATerminalAndNeverInARedirectedLog)
{
    TempDir dir;
    testsupport::writeText(dir.file("grid.off"), gridOff(30));
    const PtyRun onTerminal = runOnTerminal(dir, {"open-tri-mesh", "grid.off", ":", "calc-std-feature", "--agd"});
    EXPECT_EQ(onTerminal.status, kBatchOk) << onTerminal.output;
    EXPECT_NE(onTerminal.output.find("\r[1/1] grid: distance matrix"), std::string::npos) << onTerminal.output;
    EXPECT_NE(onTerminal.output.find("%\033[K"), std::string::npos);

    std::filesystem::remove(dir.file("grid.agd.txt"));
    const testsupport::BatchRun redirected = testsupport::runBatch(dir, "open-tri-mesh grid.off : calc-std-feature --agd");
    EXPECT_EQ(redirected.status, kBatchOk);
    EXPECT_EQ(redirected.err.find('\r'), std::string::npos);
    EXPECT_EQ(redirected.err.find("distance matrix"), std::string::npos);
    EXPECT_EQ(redirected.out.find('\r'), std::string::npos);
    EXPECT_EQ(lineCount(dir.file("grid.agd.txt")), 2 * 30 * 30);
}

TEST(BatchTerminal, CtrlCStopsAtTheNextPollWithStatus130AndNoPartialFile)
{
    TempDir dir;
    // Three models, each a few seconds of distance matrix: the interrupt
    // comes while the first one runs.
    std::vector<std::string> args{"open-tri-mesh"};
    for (const char* name : {"a.off", "b.off", "c.off"}) {
        testsupport::writeText(dir.file(name), gridOff(70));
        args.push_back(name);
    }
    for (const char* step : {":", "calc-std-feature", "--agd", "--sc", ":", "save-learning-label"})
        args.push_back(step);
    const auto start = std::chrono::steady_clock::now();
    const PtyRun run = runOnTerminal(dir, args, "distance matrix");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_EQ(run.status, kBatchInterrupted) << run.output;
    EXPECT_NE(run.output.find("Cancelled: AGD and SC stopped at a (1 of 3)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("interrupted during calc-std-feature"), std::string::npos);
    // The later step did not run; nothing but the models is in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "a.off" || name == "b.off" || name == "c.off") << name;
    }
    EXPECT_LT(seconds, 120.0);
}
