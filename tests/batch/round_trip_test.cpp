// Round trips through plexo-batch as a user would run them, in mixed orders:
// a remembered segmentation file belongs to the model it was loaded with, so
// models opened, cleared or loaded any other way never give a file to the
// wrong model; and every label file a command writes can be loaded again.
#include "batch/BatchRunner.h"
#include "overseg/SegTestMeshes.h"
#include "support/BatchRun.h"
#include "support/Fifo.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testsupport::inFolder;
using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

const std::string kCube = segtest::offText(segtest::cube());  // 8 vertices, 12 triangles
const std::string kTet = testsupport::tetrahedronOff();       // 4 vertices, 4 triangles
const std::string kTetLabels = "0\n1\n1\n2\n";
const std::string kCubePatches = "0\n0\n1\n1\n2\n2\n3\n3\n4\n4\n5\n5\n";

// Every case starts from these files.
const std::map<std::string, std::string> kFiles = {
    {"cube.off", kCube},
    {"tet.off", kTet},
    {"original/tet.off", kTet},
    {"tet_gt.txt", kTetLabels},
    {"cube_bad.txt", "1 2 3\n"},
    {"cube_6.txt", kCubePatches},
    {"cube_6_seg.txt", "1\n1\n0\n0\n2\n2\n"},
    {"cube_6_neg.txt", "-4\n1\n0\n0\n2\n2\n"},
};

struct RoundTripCase {
    std::string name;
    std::vector<std::string> args;               // "{d}" stands for the folder
    int status;
    std::map<std::string, std::string> written;  // file -> text it must contain ("" for: exists)
    std::vector<std::string> absent;             // files that must not exist
    std::string message;                         // part of the console text, "" for none
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, EveryFileGoesToItsModelAndLoadsAgain)
{
    const RoundTripCase& c = GetParam();
    TempDir dir;
    const std::string d = dir.path().string();
    fs::create_directory(dir.file("original"));
    for (const auto& [name, text] : kFiles)
        writeText(dir.file(name), text);
    const testsupport::BatchRun run = testsupport::runBatchInFolder(RunBatchTool, d, c.args);
    const std::string& console = run.out;
    EXPECT_EQ(run.status, c.status) << console << run.err;
    if (!c.message.empty())
        EXPECT_NE(console.find(inFolder(c.message, d)), std::string::npos) << console;
    for (const auto& [name, text] : c.written) {
        ASSERT_TRUE(fs::exists(dir.file(name))) << name << " was not written\n" << console;
        EXPECT_NE(readText(dir.file(name)).find(text), std::string::npos) << name << ":\n" << readText(dir.file(name));
    }
    for (const std::string& name : c.absent)
        EXPECT_FALSE(fs::exists(dir.file(name))) << name << " was written\n" << console;
}

INSTANTIATE_TEST_SUITE_P(
    MixedOrders, RoundTrip,
    ::testing::Values(
        // The remembered segmentation file belongs to its model.
        RoundTripCase{"RenderingFileAfterAModelOpenedFirst",
                      {"open-tri-mesh", "{d}/cube.off", ":", "load-tri-seg", "{d}/tet_gt.txt", ":",
                       "save-rendering-file"},
                      0,
                      {{"r_tet_gt.obj", "o tet\n\n# Vertex 4\n"}},
                      {},
                      "No segmentation file is recorded for model cube: not exported."},
        RoundTripCase{"RenderingFileAfterAPointCloudOpenedFirst",
                      {"open-ptcloud", "{d}/cube.off", ":", "load-tri-seg", "{d}/tet_gt.txt", ":", "save-rendering-file"},
                      0,
                      {{"r_tet_gt.obj", "o tet\n\n# Vertex 4\n"}},
                      {},
                      ""},
        RoundTripCase{"AutoSaveOfEveryModelWritesEachItsOwnLabels",
                      {"open-tri-mesh", "{d}/cube.off", ":", "load-tri-seg", "{d}/tet_gt.txt", ":", "save-tri-seg-auto",
                       "--all"},
                      1,
                      {{"tet_gt.seg", kTetLabels}},
                      {},
                      "  $$ ERROR: no segmentation file was loaded for model cube; nothing saved!"},
        RoundTripCase{"AutoSaveOfTheCurrentModelAfterNavigating",
                      {"load-tri-seg", "{d}/tet_gt.txt", ":", "open-tri-mesh", "{d}/cube.off", ":", "navigate-backward",
                       ":", "save-tri-seg-auto"},
                      0,
                      {{"tet_gt.seg", kTetLabels}},
                      {},
                      "{d}/tet_gt.seg"},
        RoundTripCase{"AutoSaveOfACurrentModelWithoutARecord",
                      {"load-tri-seg", "{d}/tet_gt.txt", ":", "open-tri-mesh", "{d}/cube.off", ":", "save-tri-seg-auto"},
                      1,
                      {},
                      {"tet_gt.seg"},
                      "  $$ ERROR: no segmentation file was loaded for model cube; nothing saved!"},
        RoundTripCase{"MapAfterAModelOpenedFirst",
                      {"open-tri-mesh", "{d}/cube.off", ":", "load-tri-seg", "{d}/tet_gt.txt", ":", "map"},
                      0,
                      {{"original/tet_gt.seg", ""}},
                      {"original/cube.seg"},
                      "No segmentation file is recorded for model cube: not mapped."},
        RoundTripCase{"SegmentGraphsOfBothLoaders",
                      {"load-model-with-patch-seg", "{d}/cube_6_seg.txt", ":", "open-tri-mesh", "{d}/tet.off", ":",
                       "load-tri-seg", "{d}/tet_gt.txt", ":", "save-seg-graph-auto", "--all"},
                      1,  // the tetrahedron opened in between has no file
                      {{"cube_6_seg.sc", "0 2\n"}, {"tet_gt.sc", "0 1\n"}},
                      {},
                      "no segmentation file was loaded for model tet; nothing saved!"},
        RoundTripCase{"AFailedSegmentationIsNotRemembered",
                      {"load-tri-seg", "{d}/tet_gt.txt", "{d}/cube_bad.txt", ":", "save-rendering-file"},
                      1,
                      {{"r_tet_gt.obj", "o tet\n"}},
                      {"r_cube_bad.obj"},
                      "No segmentation file is recorded for model cube: not exported."},
        RoundTripCase{"ClearAllModelsForgetsTheRecords",
                      {"load-tri-seg", "{d}/tet_gt.txt", ":", "clear-all-models", ":", "open-tri-mesh", "{d}/tet.off",
                       ":", "save-rendering-file"},
                      1,
                      {},
                      {"r_tet_gt.obj"},
                      "No segmentation file is recorded: nothing to export."},
        // What a loader accepts, the matching writer's file loads again.
        RoundTripCase{"SavedSegmentLabelsLoadAsPatches",
                      {"open-tri-mesh", "{d}/cube.off", ":", "load-patch", "{d}/cube_6.txt", ":", "load-seg",
                       "{d}/cube_6_seg.txt", ":", "save-patch-seg", ":", "load-patch", "{d}/cube_6.txt"},
                      0,
                      {{"cube_6.txt", "1\n1\n1\n1\n0\n0\n0\n0\n2\n2\n2\n2\n"}},
                      {},
                      "( #Patches = 3) loaded!"},
        RoundTripCase{"LoadSegRefusesALabelAPatchFileCannotHold",
                      {"open-tri-mesh", "{d}/cube.off", ":", "load-patch", "{d}/cube_6.txt", ":", "load-seg",
                       "{d}/cube_6_neg.txt", ":", "save-patch-seg", ":", "load-patch", "{d}/cube_6.txt"},
                      1,
                      {{"cube_6.txt", kCubePatches}},
                      {},
                      "  $$ ERROR: {d}/cube_6_neg.txt: line 1: -4 is not a segment label"},
        RoundTripCase{"SaveWithoutPatchesWritesNothing",
                      {"open-tri-mesh", "{d}/cube.off", ":", "save-patch-seg"},
                      1,
                      {},
                      {"cube_0.txt"},
                      "  $$ ERROR: cube has no patches; {d}/cube_0.txt not written!"}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

// Runs plexo-batch with `args` while `pipe` is a named pipe that nobody
// writes or reads; fails the test when the run waits on it.
struct PipeRun {
    int status = -1;
    std::string out, err;
};

PipeRun runBesideAPipe(const std::string& pipe, const std::vector<std::string>& args)
{
    PipeRun run;
    std::ostringstream out, err;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(testsupport::ReturnsWithoutWaiting(pipe, [&] { run.status = RunBatchTool(args, out, err); }));
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

// A named pipe as an output path or as an input is refused at once, with the
// reason, and the step fails.
TEST(WriteRules, APipeAtAnOutputPathIsRefusedAtOnce)
{
    TempDir dir;
    writeText(dir.file("cube.off"), kCube);
    const std::string pipe = dir.file("labels.seg");
    ASSERT_TRUE(testsupport::makeFifo(pipe));
    const PipeRun run = runBesideAPipe(pipe, {"open-tri-mesh", dir.file("cube.off"), ":", "save-tri-seg", pipe});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Cannot write " + pipe + ": is a named pipe (FIFO)"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST(WriteRules, APipeAsAnInputIsRefusedAtOnce)
{
    TempDir dir;
    writeText(dir.file("cube.off"), kCube);
    const std::string pipe = dir.file("cube_gt.txt");
    ASSERT_TRUE(testsupport::makeFifo(pipe));
    const PipeRun run = runBesideAPipe(pipe, {"load-tri-seg", pipe, ":", "feature-load", pipe});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(pipe + ": is a named pipe (FIFO)"), std::string::npos) << run.out;
}

}  // namespace
