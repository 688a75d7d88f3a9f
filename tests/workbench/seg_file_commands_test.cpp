// The I/O group's commands: Load Patch (with and without refinement, and a
// failed load), Load Seg., Save and Save Tri Seg.
#include "workbench/SegCommandFixture.h"
#include "workbench/SegFileCommands.h"

namespace {

using segcmd::SegCommandTest;

// Each test starts with narrow.off loaded as the current model, and its path is kept for the
// overwrite checks.
class SegFileCommand : public SegCommandTest {
protected:
    void SetUp() override { load(modelPath = writeModel("narrow.off", segcmd::narrowStrip())); }
    std::string modelPath;
};

TEST_F(SegFileCommand, NoModelSaysWhyNothingHappens)
{
    // A separate, empty workbench, since the fixture's own one already holds a model.
    Workbench empty;
    const std::string noModel = "  $$ ERROR: no model is loaded; nothing done!\n";
    EXPECT_EQ(console([&] {
                  EXPECT_FALSE(cmdLoadPatch(empty, {}, dir.file("x.txt")).ok);
                  EXPECT_FALSE(cmdLoadPatchSeg(empty, dir.file("x.txt")).ok);
                  EXPECT_FALSE(cmdSavePatchSeg(empty).ok);
                  EXPECT_FALSE(cmdSaveTriSeg(empty, dir.file("x.seg")).ok);
              }),
              noModel + noModel + noModel + noModel);
}

TEST_F(SegFileCommand, LoadPatchWithRefinementSavesUnderTheNewCount)
{
    // Same numbers as the batch load: patch 1 joins patch 0 and the result is saved as
    // narrow_2.txt, with the model's patch count set to 2.
    const std::string patch = writeFile("narrow_3.txt", "0 0 1 1 2 2\n");
    LoadPatchOptions options;
    options.refinePatch = true;
    const std::string out = console([&] { EXPECT_TRUE(cmdLoadPatch(wb, options, patch).ok); });
    EXPECT_EQ(out, "  * Over-segmentation Result ... ( #Patches = 3) loaded!\n"
                   "small_ptch_idx = 1, area = 0.00311039; merge_ptch_idx = 0, area = 0.398131\n"
                   "  * Save Over-seg ... finished!\n");
    EXPECT_EQ(read("narrow_2.txt"), "0\n0\n0\n0\n1\n1\n");
    EXPECT_EQ(current().m_nPatches, 2);
}

TEST_F(SegFileCommand, FailedLoadPatchChangesNothing)
{
    segtest::setLabels(current(), {0, 0, 1, 1, 2, 2});
    current().SetDisplayFlag(kShowLabelColors, true);
    // Three values for six triangles, so the load fails before any refinement or save.
    const std::string patch = writeFile("narrow_3.txt", "0 0 1\n");
    LoadPatchOptions options;
    options.refinePatch = true;
    SegCommandResult result;
    console([&] { result = cmdLoadPatch(wb, options, patch); });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(segtest::labelsOf(current()), (std::vector<int>{0, 0, 1, 1, 2, 2}));
    EXPECT_TRUE(current().GetDisplayFlag(kShowLabelColors));
    // narrow_0.txt would be the name saved under a patch count of 0; it must not appear.
    EXPECT_FALSE(exists("narrow_0.txt"));
}

// Save writes each triangle's segment through its patch (4 4 4 4 7 7). The name comes from the
// patch count 3, so it replaces the patch file narrow_3.txt.
TEST_F(SegFileCommand, SaveAfterLoadSegWritesSegmentLabelsUnderThePatchCountName)
{
    const std::string patch = writeFile("narrow_3.txt", "0 0 1 1 2 2\n");
    const std::string seg = writeFile("narrow_3_seg.txt", "4\n4\n7\n");
    console([&] { cmdLoadPatch(wb, {}, patch); });
    EXPECT_EQ(console([&] { EXPECT_TRUE(cmdLoadPatchSeg(wb, seg).ok); }), "  * Load Segmentation ... finished!\n");
    const std::string out = console([&] { EXPECT_TRUE(cmdSavePatchSeg(wb).ok); });
    EXPECT_EQ(out, " # Save patch file: " + dir.file("narrow_3.txt") + "\n  * Save Over-seg ... finished!\n");
    EXPECT_EQ(read("narrow_3.txt"), "4\n4\n4\n4\n7\n7\n");
}

TEST_F(SegFileCommand, LoadSegIntoAModelWithoutPatchesIsReported)
{
    // No patch file was loaded, so even an empty segment file is refused, and the labels set here
    // stay.
    const std::string seg = writeFile("narrow_3_seg.txt", "");
    segtest::setLabels(current(), {0, 0, 1, 1, 2, 2});
    SegCommandResult result;
    console([&] { result = cmdLoadPatchSeg(wb, seg); });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(segtest::labelsOf(current()), (std::vector<int>{0, 0, 1, 1, 2, 2}));
}

TEST_F(SegFileCommand, SaveTriSegNeverWritesOverAModelFile)
{
    segtest::setLabels(current(), {0, 0, 1, 1, 2, 2});
    const std::string before = read("narrow.off");
    // Both the loaded model's own file and any other name with a model extension are refused, and
    // other.obj must not be created.
    for (const std::string& target : {modelPath, dir.file("other.obj")}) {
        SegCommandResult result;
        const std::string out = console([&] { result = cmdSaveTriSeg(wb, target); });
        EXPECT_EQ(out, target == modelPath
                           ? "  $$ ERROR: " + target + " is the file of the loaded model " + target + "; not overwritten!\n"
                           : "  $$ ERROR: " + target + " is a model file; not overwritten!\n");
        EXPECT_FALSE(result.ok);
    }
    EXPECT_EQ(read("narrow.off"), before);
    EXPECT_FALSE(exists("other.obj"));

    // A .seg name is accepted and gets one label per line.
    EXPECT_EQ(console([&] { EXPECT_TRUE(cmdSaveTriSeg(wb, dir.file("narrow.seg")).ok); }),
              "  * Save Triangle-based Segmentation Result ... finished!\n");
    EXPECT_EQ(read("narrow.seg"), "0\n0\n1\n1\n2\n2\n");
}

}  // namespace
