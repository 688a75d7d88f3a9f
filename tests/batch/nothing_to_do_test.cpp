// Commands with nothing to work on (no model, or a point cloud where a mesh
// is needed) print one line saying why and make plexo-batch exit with 1;
// an empty file name is a usage error.
#include "batch/BatchRunner.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using testsupport::TempDir;
using testsupport::writeText;

// Runs each listed command in-process with RunBatchTool, first with nothing loaded and then after
// opening a point cloud. In both cases it expects kBatchStepFailed and exactly one reason line. An
// empty file name instead gives kBatchUsageError. NothingCase gives the instance name and the
// step's words. run captures what the tool prints to standard output and discards its own out and
// err streams.
struct NothingCase {
    std::string name;
    std::vector<std::string> step;  // "{f}" stands for a file that exists
};

class NothingToDo : public ::testing::TestWithParam<NothingCase> {};

struct BatchRun {
    int status;
    std::string console;
};

// Only the process's standard output is captured. The streams passed to RunBatchTool are local and
// dropped.
BatchRun run(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    testing::internal::CaptureStdout();
    const int status = RunBatchTool(args, out, err);
    return {status, testing::internal::GetCapturedStdout()};
}

TEST_P(NothingToDo, SaysWhyAndFails)
{
    TempDir dir;
    const std::string file = dir.file("cloud_3.txt");
    // An existing file stands in for "{f}", so steps that take a file fail because nothing is
    // loaded, not because the file is missing.
    writeText(file, "0 0 0 0\n");
    const std::string cloud = dir.file("cloud.off");
    // Opened with open-ptcloud, so the current model is a point cloud and not a mesh.
    writeText(cloud, testsupport::tetrahedronOff());
    std::vector<std::string> step;
    for (const std::string& word : GetParam().step)
        step.push_back(word == "{f}" ? file : word);

    const BatchRun empty = run(step);
    EXPECT_EQ(empty.status, kBatchStepFailed);
    EXPECT_EQ(empty.console, "  $$ ERROR: no model is loaded; nothing done!\n");

    // The cloud is opened first, then ":" separates it from the step under test.
    std::vector<std::string> withCloud{"open-ptcloud", cloud, ":"};
    withCloud.insert(withCloud.end(), step.begin(), step.end());
    const BatchRun onCloud = run(withCloud);
    EXPECT_EQ(onCloud.status, kBatchStepFailed);
    // After the cloud's summary (and the over-segmentation heading) comes
    // the one line.
    std::string after = onCloud.console.substr(onCloud.console.rfind("---\n") + 4);
    if (after.rfind("# over-segmentation.\n", 0) == 0)
        after = after.substr(21);
    // Steps word the cloud case in one of two ways, and either counts as the single line.
    EXPECT_TRUE(after == "  $$ ERROR: the current model cloud is not a triangle mesh; nothing done!\n" ||
                after == "  $$ ERROR: no triangle mesh is loaded; nothing done!\n")
        << after;
}

// Each instance is named by its case name, so a failing command shows up by name.
INSTANTIATE_TEST_SUITE_P(
    Commands, NothingToDo,
    ::testing::Values(NothingCase{"OverSeg", {"overseg"}}, NothingCase{"OverSegCurrent", {"overseg", "--no-all"}},
                      NothingCase{"LoadPatch", {"load-patch", "{f}"}}, NothingCase{"LoadSeg", {"load-seg", "{f}"}},
                      NothingCase{"SavePatchSeg", {"save-patch-seg"}},
                      NothingCase{"SaveTriSeg", {"save-tri-seg", "{f}"}},
                      NothingCase{"SaveTriSegAuto", {"save-tri-seg-auto"}},
                      NothingCase{"SaveTriSegAutoAll", {"save-tri-seg-auto", "--all"}},
                      NothingCase{"SaveSegGraphAuto", {"save-seg-graph-auto"}},
                      NothingCase{"SaveSegGraphAutoAll", {"save-seg-graph-auto", "--all"}},
                      NothingCase{"SaveLearningLabel", {"save-learning-label"}},
                      NothingCase{"ModelNames", {"model-names"}}, NothingCase{"CoSegment", {"cosegment"}}),
    [](const auto& info) { return info.param.name; });

TEST(NothingToDo, EmptyFileNameIsAUsageError)
{
    std::ostringstream out, err;
    // The empty string is refused as a usage error before any step runs.
    EXPECT_EQ(RunBatchTool({"open-tri-mesh", ""}, out, err), kBatchUsageError);
    EXPECT_EQ(err.str(), "plexo-batch: empty file name given to command 'open-tri-mesh'\n");
}

}  // namespace
