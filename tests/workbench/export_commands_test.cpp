// Result mapping, the rendering export and the CVT commands on a scratch
// folder: originals found in "original" (OBJ or OFF), appended and labelled,
// the mapped files; missing originals listed with a critical box; models
// without a recorded segmentation skipped; refused outputs; the r_ files;
// sample files collected, exported and forgotten, and the ones refused.
#include "workbench/CvtCommands.h"
#include "workbench/RenderExportCommand.h"
#include "workbench/ResultMapCommand.h"
#include "workbench/SegBatchCommands.h"
#include "workbench/SegCommandFixture.h"

#include <filesystem>

namespace {

using segcmd::SegCommandTest;

// Four vertices and four triangles: a closed tetrahedron in OBJ text, written as the
// "<name>_normalized.obj" model that a sample-point file needs beside it before it can be
// exported.
const char* const kTetrahedronObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";

// Appends `line` plus a line break `count` times, so ("3", 12) gives twelve "3\n" lines: one label
// per triangle of the 12-triangle cube, and the exact text expected in a mapped .seg file. A count
// of zero or less gives an empty string.
std::string repeatedLines(const std::string& line, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + "\n";
    return text;
}

class ExportCommands : public SegCommandTest {
protected:
    // Runs before each test, so every case starts with an empty "original" folder in its scratch
    // directory, where the mapping command looks for each model's original.
    void SetUp() override { std::filesystem::create_directory(dir.file("original")); }

    // A cube model <name>.off with a triangle segmentation file giving every
    // triangle `label`, loaded as Load Tri Seg loads it.
    std::string addSegmentedCube(const std::string& name, const std::string& segName, int label)
    {
        // Every label line has to match one cube triangle, so the segmentation file holds 12
        // lines.
        writeModel(name + ".off", segtest::cube());
        const std::string seg = writeFile(segName, repeatedLines(std::to_string(label), 12));
        // The load runs inside console() so its output is captured and not checked here. The
        // returned path lets a test point a symlink at the recorded segmentation.
        console([&] { EXPECT_TRUE(cmdLoadTriSeg(wb, {seg}).ok); });
        return seg;
    }
};

// Both originals hold the same cube geometry, one as OFF and one as OBJ, so each mapping can carry
// every label across. The mapped models are appended after the two loaded ones, at indices 2 and
// 3. Each .seg takes the stem of its segmentation file: bunny_50_gt.txt becomes
// original/bunny_50_gt.seg.
TEST_F(ExportCommands, EverySegmentedModelIsMappedOntoItsOriginal)
{
    addSegmentedCube("bunny", "bunny_50_gt.txt", 3);
    addSegmentedCube("cup", "cup_12.seg", 1);
    writeModel("original/bunny.off", segtest::cube());
    writeFile("original/cup.obj",
              "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
              "f 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\nf 4 8 7\nf 4 7 3\nf 1 5 8\nf 1 8 4\n"
              "f 2 3 7\nf 2 7 6\n");
    int paints = 0;
    SegViewHooks hooks;
    // Counts repaints, so the test can prove the view was redrawn at least once after the labels
    // changed.
    hooks.repaint = [&] { ++paints; };
    MessageCommandResult result;
    const std::string out = console([&] { result = cmdOversegMap(wb, {}, hooks); });
    EXPECT_TRUE(result.ok) << result.note;
    EXPECT_TRUE(result.modelsChanged);
    EXPECT_EQ(result.message.kind, CommandMessage::Kind::None);
    EXPECT_GE(paints, 1);
    ASSERT_EQ(wb.m_modelList.GetModelNum(), 4);
    EXPECT_EQ(model(2).m_filePath, dir.file("original/bunny.off"));
    EXPECT_EQ(model(3).m_filePath, dir.file("original/cup.obj"));
    EXPECT_EQ(segtest::labelsOf(model(2)), std::vector<int>(12, 3));
    EXPECT_EQ(segtest::labelsOf(model(3)), std::vector<int>(12, 1));
    // The label-colour display flag is switched on for the mapped model so its new labels are
    // shown.
    EXPECT_TRUE(model(3).GetDisplayFlag(kShowLabelColors));
    EXPECT_EQ(read("original/bunny_50_gt.seg"), repeatedLines("3", 12));
    EXPECT_EQ(read("original/cup_12.seg"), repeatedLines("1", 12));
    // This trace must appear as one contiguous block within the captured output; the test only
    // checks that it occurs somewhere.
    EXPECT_NE(out.find("target data = 12\ncmp face mapping\nsubdivision = 12, 48\nbest mapping = 48\nmap finished!\n"),
              std::string::npos)
        << out;
    // The "RESYLT" error report is printed only when an original is missing, so a full mapping
    // must not contain it.
    EXPECT_EQ(out.find("RESYLT"), std::string::npos);
}

// Only bunny has an original. The missing cup is named in the console and sends a critical box,
// but bunny is still mapped: 2 loaded models plus 1 mapped one gives 3.
TEST_F(ExportCommands, MissingOriginalsAreListedAndTheOthersStillMapped)
{
    addSegmentedCube("bunny", "bunny_50_gt.txt", 3);
    addSegmentedCube("cup", "cup_12.seg", 1);
    writeModel("original/bunny.off", segtest::cube());
    MessageCommandResult result;
    const std::string out = console([&] { result = cmdOversegMap(wb); });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message.kind, CommandMessage::Kind::Critical);
    EXPECT_EQ(result.message.title, "CoSeg");
    EXPECT_EQ(result.message.text, "\nPlease check debug window!\n");
    EXPECT_NE(out.find("\nRESYLT MAPPING ERROR INFO\nPlease check \"original\" folder:\n"
                       "Cannot find original model: cup\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(read("original/bunny_50_gt.seg"), repeatedLines("3", 12));
    EXPECT_EQ(wb.m_modelList.GetModelNum(), 3);
}

TEST_F(ExportCommands, ModelsWithoutARecordedSegmentationAreSkipped)
{
    // A model loaded with load() and no segmentation file has nothing recorded for the mapping to
    // carry over.
    load(writeModel("plain.off", segtest::cube()));
    writeModel("original/plain.off", segtest::cube());
    MessageCommandResult result;
    std::string out = console([&] { result = cmdOversegMap(wb); });
    // Two lines are expected: one for the skipped model, then one because no model at all had a
    // recorded file.
    EXPECT_EQ(out, "  $$ No segmentation file is recorded for model plain: not mapped.\n"
                   "  $$ No model with a recorded segmentation file: nothing was mapped.\n");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(wb.m_modelList.GetModelNum(), 1);

    // Behind a model that has one, the model without one no longer borrows it.
    wb.m_modelList.Clear();
    addSegmentedCube("bunny", "bunny_50_gt.txt", 3);
    writeModel("original/bunny.off", segtest::cube());
    load(dir.file("plain.off"));
    out = console([&] { result = cmdOversegMap(wb); });
    EXPECT_TRUE(result.ok) << result.note;
    EXPECT_NE(out.find("for model plain: not mapped."), std::string::npos);
    // The count is bunny, plain and bunny's mapped original; plain gains no copy.
    EXPECT_EQ(wb.m_modelList.GetModelNum(), 3);
}

// With nothing loaded, each of the three commands prints its own single refusal line and fails.
// The CVT export also leaves its message box empty.
TEST_F(ExportCommands, NothingLoadedIsSaidAndFails)
{
    MessageCommandResult result;
    EXPECT_EQ(console([&] { result = cmdOversegMap(wb); }), "  $$ No model is loaded: nothing to map.\n");
    EXPECT_FALSE(result.ok);
    SegCommandResult render;
    EXPECT_EQ(console([&] { render = cmdRenderSaveFiles(wb); }), "  $$ No model is loaded: nothing to export.\n");
    EXPECT_FALSE(render.ok);
    EXPECT_EQ(console([&] { result = cmdCvtSaveFileForCvt(wb); }),
              "  $$ No sample-point files are loaded: nothing to export.\n");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message.kind, CommandMessage::Kind::None);
}

TEST_F(ExportCommands, AMappedFileThatWouldReplaceTheSegmentationIsRefused)
{
    const std::string seg = addSegmentedCube("bunny", "bunny_50_gt.txt", 3);
    writeModel("original/bunny.off", segtest::cube());
    // The output path original/bunny_50_gt.seg is made a link to the loaded segmentation, so
    // writing it would replace the input file; the command must refuse.
    std::filesystem::create_symlink(seg, dir.file("original/bunny_50_gt.seg"));
    MessageCommandResult result;
    const std::string out = console([&] { result = cmdOversegMap(wb); });
    EXPECT_FALSE(result.ok);
    EXPECT_NE(out.find("not overwritten!"), std::string::npos) << out;
    EXPECT_EQ(read("bunny_50_gt.txt"), repeatedLines("3", 12));
    // Model 1 is the original that the mapping loaded. It keeps its mapped labels on screen even
    // though its .seg file was refused.
    EXPECT_EQ(segtest::labelsOf(model(1)), std::vector<int>(12, 3)) << "the labels are still shown";
}

TEST_F(ExportCommands, RenderingFilesGoBesideTheSegmentations)
{
    // Every chair triangle carries label 2, so the export writes groups chair_1 and chair_2.
    // chair_1 is left empty: a blank line follows it, and only chair_2 gets faces.
    addSegmentedCube("chair", "chair_50_gt.seg", 2);
    load(writeModel("plain.off", segtest::cube()));
    SegCommandResult result;
    const std::string out = console([&] { result = cmdRenderSaveFiles(wb); });
    EXPECT_TRUE(result.ok) << result.note;
    EXPECT_EQ(out, "  * Save OBJ files for 3ds Max rendering ... finished!\n"
                   "  $$ No segmentation file is recorded for model plain: not exported.\n");
    // The rendering file is "r_" plus the segmentation file's stem, written beside that file.
    const std::string text = read("r_chair_50_gt.obj");
    EXPECT_EQ(text.rfind("# Object Name\no chair\n", 0), 0u);
    EXPECT_NE(text.find("g chair_1\n\ng chair_2\nf "), std::string::npos) << text;
    EXPECT_FALSE(exists("r_plain.obj"));
}

TEST_F(ExportCommands, NoRecordedSegmentationMeansNoRenderingExport)
{
    load(writeModel("plain.off", segtest::cube()));
    SegCommandResult result;
    // When no loaded model has a recorded file, a different single line is printed and the command
    // fails.
    EXPECT_EQ(console([&] { result = cmdRenderSaveFiles(wb); }),
              "  $$ No segmentation file is recorded: nothing to export.\n");
    EXPECT_FALSE(result.ok);
}

TEST_F(ExportCommands, SampleFilesAreCountedExportedAndForgotten)
{
    writeFile("horse_normalized.obj", kTetrahedronObj);
    // The point count comes first, then one point per line.
    const std::string pts = writeFile("horse.pts", "2\n0.1 0.1 0.1\n-0.5 -0.5 -0.5\n");
    load(writeModel("user.off", segtest::cube()));

    MessageCommandResult result = cmdCvtLoadSmpPts(wb, {pts});
    EXPECT_EQ(result.message.kind, CommandMessage::Kind::Information);
    EXPECT_EQ(result.message.title, "CoSeg");
    EXPECT_EQ(result.message.text, "You have loaded 1 file(s)!");
    // Loading an empty list only reports the total held, so the count stays at 1.
    EXPECT_EQ(cmdCvtLoadSmpPts(wb, {}).message.text, "You have loaded 1 file(s)!");

    int refreshes = 0;
    SegViewHooks hooks;
    hooks.refreshWindow = [&] { ++refreshes; };
    const std::string out = console([&] { result = cmdCvtSaveFileForCvt(wb, hooks); });
    EXPECT_TRUE(result.ok) << result.note;
    EXPECT_EQ(result.message.text, "Finished!");
    EXPECT_EQ(refreshes, 1);
    // After the export the list of sample files is cleared, and the normalized model that was
    // loaded for it is unloaded, leaving only user.off.
    EXPECT_TRUE(wb.m_smpFilePaths.empty());
    EXPECT_EQ(wb.m_modelList.GetModelNum(), 1) << "the normalized model is unloaded again";
    EXPECT_NE(out.find("min_angle = "), std::string::npos);
    const std::string cvt = read("horse.cvt");
    EXPECT_EQ(cvt.substr(0, 4), "2\n3 ") << cvt;
    EXPECT_NE(cvt.find("\n4\n"), std::string::npos);
}

TEST_F(ExportCommands, SampleFilesWithoutTheirModelOrUnreadableAreSkipped)
{
    load(writeModel("user.off", segtest::cube()));
    writeFile("bad_normalized.obj", kTetrahedronObj);
    // lost.pts has no lost_normalized.obj beside it; bad.pts announces 5 points but gives 1;
    // notes.txt lacks ".pts" in its name.
    const std::vector<std::string> files = {writeFile("lost.pts", "0\n"), writeFile("bad.pts", "5\n1 2 3\n"),
                                            writeFile("notes.txt", "0\n")};
    console([&] { cmdCvtLoadSmpPts(wb, files); });
    MessageCommandResult result;
    const std::string out = console([&] { result = cmdCvtSaveFileForCvt(wb); });
    EXPECT_FALSE(result.ok);
    // The run fails but still ends with the "Finished!" box, after reporting each skipped file in
    // the console.
    EXPECT_EQ(result.message.text, "Finished!");
    EXPECT_NE(out.find("  $$ ERROR: Cannot find the normalized model " + dir.file("lost_normalized.obj")),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("  $$ ERROR: Fail to load sample points " + dir.file("bad.pts")), std::string::npos);
    EXPECT_NE(out.find(dir.file("notes.txt") + " has no \".pts\" in its name; skipped!"), std::string::npos);
    EXPECT_FALSE(exists("lost.cvt"));
    EXPECT_FALSE(exists("bad.cvt"));
    // A skipped file is left untouched.
    EXPECT_EQ(read("notes.txt"), "0\n");
    ASSERT_EQ(wb.m_modelList.GetModelNum(), 1);
    // The user's own model is still current after the failed exports.
    EXPECT_EQ(current().m_fileName, "user") << "the user's model stays";
    EXPECT_TRUE(wb.m_smpFilePaths.empty());
}

}  // namespace
