// The one rule every writer follows, through plexo-batch as a user would
// meet it: no command replaces a loaded model's file (also through a
// symbolic link), a segmentation file recorded for a loaded model, or a file
// the command itself reads; it says so, naming both files, and the run ends
// with status 1. What the README names as intended replacement still works.
#include "batch/BatchRunner.h"
#include "overseg/SegTestMeshes.h"
#include "support/BatchRun.h"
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

// Runs each OverwriteCase with RunBatchTool through runBatchInFolder in a fresh folder. It checks
// the exit status and a piece of the console text, that files in keep still exist with the same
// bytes, and that files in replaced got new bytes. It also checks that links are still links and
// that no name containing ".tmp" is left behind. The cases before "Intended replacements" expect
// status 1 and a refusal naming both paths. The last three expect 0. The folder placeholder in
// args is passed to runBatchInFolder with the folder, and the one in the message is filled in by
// inFolder.
struct OverwriteCase {
    std::string name;
    std::map<std::string, std::string> files;     // written first
    std::map<std::string, std::string> symlinks;  // link -> target, in the folder
    std::vector<std::string> args;                // "{d}" stands for the folder
    std::vector<std::string> keep;                // files whose bytes must not change
    std::vector<std::string> replaced;            // files that must have new content
    // 1 when the command refuses to write, 0 for an intended replacement.
    int status;
    std::string message;  // part of the console text, "{d}" for the folder
};

class OverwriteRule : public ::testing::TestWithParam<OverwriteCase> {};

TEST_P(OverwriteRule, RefusesWhatMustNotBeReplaced)
{
    const OverwriteCase& c = GetParam();
    TempDir dir;
    const std::string d = dir.path().string();
    for (const auto& [name, text] : c.files)
        writeText(dir.file(name), text);
    // create_symlink takes the target first, so link names a new entry in the folder that points
    // at the target's full path.
    for (const auto& [link, target] : c.symlinks)
        fs::create_symlink(dir.file(target), dir.file(link));
    // Contents are taken before the run. Files in replaced are also listed in files, so they have
    // old bytes to differ from.
    std::map<std::string, std::string> before;
    for (const std::string& name : c.keep)
        before[name] = readText(dir.file(name));
    for (const std::string& name : c.replaced)
        before[name] = readText(dir.file(name));

    const testsupport::BatchRun run = testsupport::runBatchInFolder(RunBatchTool, d, c.args);
    const std::string& console = run.out;
    EXPECT_EQ(run.status, c.status) << console << run.err;
    // Only a substring is required. The last case merely looks for "1" anywhere in the console.
    EXPECT_NE(console.find(inFolder(c.message, d)), std::string::npos) << console;
    for (const std::string& name : c.keep) {
        EXPECT_EQ(readText(dir.file(name)), before[name]) << name << " was changed";
        // Existence is checked apart from the bytes, so a deleted file fails even if reading it
        // gives back matching text.
        EXPECT_TRUE(fs::exists(dir.file(name))) << name << " was deleted";
    }
    for (const std::string& name : c.replaced)
        EXPECT_NE(readText(dir.file(name)), before[name]) << name << " was not written";
    for (const auto& [link, target] : c.symlinks)
        EXPECT_TRUE(fs::is_symlink(dir.file(link))) << "the link " << link << " stays a link";
    // No path containing ".tmp" may remain, whether the run succeeded or was refused.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
}

// OFF text of segtest's cube. The twelve-entry labellings below fit its triangles in these runs.
const std::string kCube = segtest::offText(segtest::cube());
// Four vertices and four faces in OBJ form, used where a model must be read from .obj.
const std::string kCubeObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";
// Twelve different patch ids, one per line, readable as a patch file for the cube.
const std::string kTwelve = "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n";
const std::string kSegA = "0 0 0 0 1 1 1 1 2 2 2 2\n";
// Differs from kSegA only in its first four labels, so the two files have different bytes and an
// overwrite would show.
const std::string kSegB = "3 3 3 3 1 1 1 1 2 2 2 2\n";

INSTANTIATE_TEST_SUITE_P(
    Writers, OverwriteRule,
    ::testing::Values(
        OverwriteCase{"GeodesicDistancesOntoItsModel",
                      {{"cup.off", kCube}},
                      {},
                      {"open-tri-mesh", "{d}/cup.off", ":", "geodesic-distances", "{d}/cup.off"},
                      {"cup.off"},
                      {},
                      1,
                      "{d}/cup.off is the file of the loaded model {d}/cup.off; not overwritten!"},
        OverwriteCase{"SaveModelThroughALinkOntoTheModel",
                      {{"cup.off", kCube}},
                      {{"link.obj", "cup.off"}},
                      {"open-tri-mesh", "{d}/cup.off", ":", "save-model", "{d}/link.obj"},
                      {"cup.off"},
                      {},
                      1,
                      "{d}/link.obj is the file of the loaded model {d}/cup.off; not overwritten!"},
        OverwriteCase{"OverSegThroughALinkOntoTheModel",
                      {{"cup.off", kCube}},
                      {{"cup_12.txt", "cup.off"}},
                      {"open-tri-mesh", "{d}/cup.off", ":", "overseg", "--patches=12"},
                      {"cup.off"},
                      {},
                      1,
                      "{d}/cup_12.txt is the file of the loaded model {d}/cup.off; not overwritten!"},
        OverwriteCase{"SaveTriSegAutoAllOntoAnotherModelsSegmentation",
                      {{"cup.off", kCube}, {"cup_gt.txt", kSegA}, {"cup_gt.seg", kSegB}},
                      {},
                      {"load-tri-seg", "{d}/cup_gt.txt", "{d}/cup_gt.seg", ":", "save-tri-seg-auto", "--all"},
                      {"cup_gt.txt", "cup_gt.seg", "cup.off"},
                      {},
                      1,
                      "{d}/cup_gt.seg is the segmentation file {d}/cup_gt.seg; not overwritten!"},
        OverwriteCase{"SegIdxOntoItsOwnSecondInput",
                      {{"cup.off", kCube}, {"cup_gt.seg", kSegA}, {"cup_gt.fs", kSegB}},
                      {},
                      {"segidx", "--save-seg-idx", "{d}/cup_gt.seg", "{d}/cup_gt.fs"},
                      {"cup_gt.seg", "cup_gt.fs", "cup.off"},
                      {},
                      1,
                      "{d}/cup_gt.fs is the input file {d}/cup_gt.fs; not overwritten!"},
        OverwriteCase{"SegIdxWithoutKeepingNeverDeletesAnInput",
                      {{"cup.off", kCube}, {"cup_gt.seg", kSegA}, {"cup_gt.fs", kSegB}},
                      {},
                      {"segidx", "{d}/cup_gt.seg", "{d}/cup_gt.fs"},
                      {"cup_gt.seg", "cup_gt.fs"},
                      {},
                      1,
                      "not overwritten!"},
        OverwriteCase{"PtchIdxOntoAnotherChosenFile",
                      {{"cup.off", kCube}, {"cup_12.txt", kTwelve}, {"cup_12_s.txt", kTwelve}, {"cup_12_s.fs", kSegB}},
                      {},
                      {"ptchidx", "{d}/cup_12_s.txt", "{d}/cup_12_s.fs"},
                      {"cup_12_s.fs", "cup_12_s.txt", "cup_12.txt"},
                      {},
                      1,
                      "{d}/cup_12_s.fs is the input file {d}/cup_12_s.fs; not overwritten!"},
        OverwriteCase{"SaveTriSegOntoTheModel",
                      {{"cup.off", kCube}},
                      {},
                      {"open-tri-mesh", "{d}/cup.off", ":", "save-tri-seg", "{d}/cup.off"},
                      {"cup.off"},
                      {},
                      1,
                      "{d}/cup.off is the file of the loaded model {d}/cup.off; not overwritten!"},
        OverwriteCase{"LearningLabelOntoARecordedSegmentation",
                      {{"cup.off", kCube}, {"cup_labels.txt", kSegA}},
                      {},
                      {"load-tri-seg", "{d}/cup_labels.txt", ":", "save-learning-label"},
                      {"cup_labels.txt"},
                      {},
                      1,
                      "{d}/cup_labels.txt is the segmentation file {d}/cup_labels.txt; not overwritten!"},
        OverwriteCase{"LoadPatchRefinementOntoItsInput",
                      {{"cup.off", kCube}, {"cup_12.txt", kTwelve}},
                      {},
                      {"open-tri-mesh", "{d}/cup.off", ":", "load-patch", "--refine-patch", "{d}/cup_12.txt"},
                      {"cup_12.txt"},
                      {},
                      1,
                      "{d}/cup_12.txt is the input file {d}/cup_12.txt; not overwritten!"},
        OverwriteCase{"SaveModelInObjOverItself",
                      {{"cup.obj", kCubeObj}},
                      {},
                      {"open-tri-mesh", "--save-model-in-obj", "{d}/cup.obj"},
                      {"cup.obj"},
                      {},
                      1,
                      "{d}/cup.obj is the file of the loaded model {d}/cup.obj; not overwritten!"},
        OverwriteCase{"ModelNamesThroughALinkOntoTheModel",
                      {{"cup.off", kCube}, {"p.txt", kTwelve}},
                      {{"modelnames.txt", "cup.off"}},
                      {"open-tri-mesh", "{d}/cup.off", ":", "load-patch", "{d}/p.txt", ":", "model-names"},
                      {"cup.off"},
                      {},
                      1,
                      "{d}/modelnames.txt is the file of the loaded model {d}/cup.off; not overwritten!"},
        // Intended replacements.
        OverwriteCase{"SavePatchSegReplacesThePatchCountFile",
                      {{"cup.off", kCube}, {"p.txt", kTwelve}, {"cup_12.txt", "old\n"}},
                      {},
                      {"open-tri-mesh", "{d}/cup.off", ":", "load-patch", "{d}/p.txt", ":", "save-patch-seg"},
                      {"p.txt", "cup.off"},
                      {"cup_12.txt"},
                      0,
                      " # Save patch file: {d}/cup_12.txt"},
        OverwriteCase{"SaveModelInObjReplacesAnOlderExport",
                      {{"cup.off", kCube}, {"cup.obj", "old\n"}},
                      {},
                      {"open-tri-mesh", "--save-model-in-obj", "{d}/cup.off"},
                      {"cup.off"},
                      {"cup.obj"},
                      0,
                      "  - save model in OBJ format!"},
        OverwriteCase{"SaveModelReplacesAChosenFile",
                      {{"cup.off", kCube}, {"out.obj", "old\n"}},
                      {},
                      {"open-tri-mesh", "{d}/cup.off", ":", "save-model", "{d}/out.obj"},
                      {"cup.off"},
                      {"out.obj"},
                      0,
                      "1"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
