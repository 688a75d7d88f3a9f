// The segmentation batch commands on a scratch folder of models: the
// file-name conventions, the remembered segmentation files, the "All" boxes, learning labels,
// model names, the two conversions, and failures that must not cost data.
#include "workbench/SegBatchCommands.h"
#include "workbench/SegCommandFixture.h"

#include "io/PathUtil.h"

namespace {

using segcmd::SegCommandTest;
using segcmd::withoutSummaries;

// Fixture with nothing of its own: each test works in the inherited scratch folder `dir` on the
// workbench `wb`, and the models and files it writes there exist only for that test.
class SegBatch : public SegCommandTest {};

TEST_F(SegBatch, EmptySelectionDoesNothing)
{
    // Given an empty file list, the load and conversion commands must print nothing at all, not
    // even their headers.
    EXPECT_EQ(console([&] {
                  cmdLoadModelWithPatch(wb, {}, {});
                  cmdLoadModelWithPatchSeg(wb, {});
                  cmdLoadTriSeg(wb, {});
                  cmdChangePtchIdx(wb, {}, {});
                  cmdChangeSegIdx(wb, {}, {});
              }),
              "");
    // The saves have no model to work on: each says so once.
    const std::string noModel = "  $$ ERROR: no model is loaded; nothing done!\n";
    // Each save must return a failed result and print exactly one error, so four saves give four
    // copies of the same line.
    EXPECT_EQ(console([&] {
                  EXPECT_FALSE(cmdSaveTriSegAuto(wb, {}).ok);
                  EXPECT_FALSE(cmdSaveSegGraphAuto(wb, {}).ok);
                  EXPECT_FALSE(cmdSaveLearningLabel(wb).ok);
                  EXPECT_FALSE(cmdSaveModelNames(wb).ok);
              }),
              noModel + noModel + noModel + noModel);
    // None of these calls may load a model.
    EXPECT_EQ(wb.m_modelList.GetModelNum(), 0);
}

// The patch file "bunny_3.txt" leads to the model bunny, found as bunny.off. Refinement merges
// patch 1 (area 0.0031) into patch 0, leaving 2 patches. So the result is saved as bunny_2.txt,
// and the chosen bunny_3.txt must stay as it was.
TEST_F(SegBatch, PatchFileLoadsItsModelAndRefinesUnderTheNewCount)
{
    writeModel("bunny.off", segcmd::narrowStrip());
    const std::string patch = writeFile("bunny_3.txt", "0 0 1 1 2 2\n");
    LoadModelWithPatchOptions options;
    options.refinePatch = true;
    int refreshes = 0;
    SegViewHooks hooks;
    // Counting the hook's calls shows that one file gives exactly one window refresh.
    hooks.refreshWindow = [&] { ++refreshes; };
    SegCommandResult result;
    const std::string out = withoutSummaries(console([&] { result = cmdLoadModelWithPatch(wb, options, {patch}, hooks); }));
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.modelsChanged);
    EXPECT_EQ(refreshes, 1);
    // The chosen file is printed twice, as File and as Patch.
    EXPECT_EQ(out, "# Load seg. data from patch based segmentation result.\n * File : " + patch +
                       "\n * Model : " + dir.file("bunny.off") + "\n * Patch : " + patch +
                       "\n  * Over-segmentation Result ... ( #Patches = 3) loaded!\n"
                       "small_ptch_idx = 1, area = 0.00311039; merge_ptch_idx = 0, area = 0.398131\n"
                       "  * Save Over-seg ... finished!\n");
    // Worked case: labels 0 0 1 1 2 2 become 0 0 0 0 2 2 when patch 1 joins patch 0. The remaining
    // patches are then numbered from 0 again, giving 0 0 0 0 1 1, written one value per line.
    EXPECT_EQ(read("bunny_2.txt"), "0\n0\n0\n0\n1\n1\n");
    EXPECT_EQ(read("bunny_3.txt"), "0 0 1 1 2 2\n");
}

// The patch has 12 values, the same count as the loaded cube's 12 triangles. Loading it into the
// current model would therefore succeed without complaint, and the unchanged -1 labels show it did
// not happen.
TEST_F(SegBatch, MissingModelIsReportedAndTheCurrentModelIsLeftAlone)
{
    load(writeModel("other.off", segtest::cube()));
    const std::string patch = writeFile("bunny_12.txt", "0 0 0 0 0 0 1 1 1 1 1 1\n");
    SegCommandResult result;
    const std::string out = console([&] { result = cmdLoadModelWithPatch(wb, {}, {patch}); });
    EXPECT_NE(out.find("  $$ ERROR: Fail to load model " + dir.file("bunny.obj") + "!\n"), std::string::npos);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(wb.m_modelList.GetModelNum(), 1);
    EXPECT_EQ(segtest::labelsOf(current()), std::vector<int>(12, -1)) << "not loaded into the wrong model";
}

// From chair3_3_seg.txt, dropping "_seg" gives the patch file chair3_3.txt, and dropping "_3"
// gives the model chair3. The segment file holds one value per patch: patch 0 maps to 5, patch 1
// to 6 and patch 2 to 5. The triangles' patches 0 0 1 1 2 2 thus end as labels 5 5 6 6 5 5.
TEST_F(SegBatch, PatchSegResultLoadsModelPatchesAndSegments)
{
    writeModel("chair3.off", segcmd::narrowStrip());
    writeFile("chair3_3.txt", "0 0 1 1 2 2\n");
    const std::string seg = writeFile("chair3_3_seg.txt", "5 6 5\n");
    const std::string out = withoutSummaries(console([&] { EXPECT_TRUE(cmdLoadModelWithPatchSeg(wb, {seg}).ok); }));
    EXPECT_EQ(out, "# Load seg. data from patch based segmentation result.\n * Model : " + dir.file("chair3.off") +
                       "\n * Patch : " + dir.file("chair3_3.txt") + "\n * SegData : " + seg +
                       "\n  * Over-segmentation Result ... ( #Patches = 3) loaded!\n"
                       "  * Load Segmentation ... finished!\n");
    EXPECT_EQ(segtest::labelsOf(current()), (std::vector<int>{5, 5, 6, 6, 5, 5}));
    EXPECT_EQ(current().m_nPatches, 3);
    // The segment file becomes the model's remembered file, and it is the only one remembered.
    EXPECT_EQ(wb.RememberedSegFile(&current()), seg);
    EXPECT_EQ(wb.RememberedSegFiles(), std::vector<std::string>{seg});
}

TEST_F(SegBatch, TriSegFindsTheOffModelAndIsRemembered)
{
    // Only cup.off is written, so the model is found under the .off name.
    writeModel("cup.off", segtest::cube());
    const std::string seg = writeFile("cup_gt.txt", "0 0 0 0 1 1 1 1 2 2 2 2\n");
    const std::string out = withoutSummaries(console([&] { EXPECT_TRUE(cmdLoadTriSeg(wb, {seg}).ok); }));
    // The printed model path is the folder joined to the name with the native separator, built the
    // same way here.
    const std::string model = dir.path().string() + IO::kNativeSeparator + "cup.off";
    EXPECT_EQ(out, "# Load evaluation data.\n * Model : " + model + "\n * Seg : " + seg +
                       "\n  * Load Triangle-based Segmentation Result ... finished!\n");
    EXPECT_EQ(segtest::labelsOf(current())[4], 1);
    EXPECT_EQ(wb.RememberedSegFile(&current()), seg);
    EXPECT_EQ(wb.RememberedSegFiles(), std::vector<std::string>{seg});
}

// A model named by a segmentation file that is a symbolic link loop is
// tried, so the message says so instead of "No such file or directory" for
// a companion .off that was never there.
TEST_F(SegBatch, AModelThatIsALinkLoopSaysSo)
{
    const std::string model = dir.file("vase.obj");
    // vase.obj is a link to itself, so opening it fails with a link-loop error, and no vase.off
    // exists to fall back on.
    std::filesystem::create_symlink(model, model);
    const std::string seg = writeFile("vase_gt.txt", "0\n");
    ::testing::internal::CaptureStderr();
    SegCommandResult result;
    const std::string out = console([&] { result = cmdLoadTriSeg(wb, {seg}); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(out.find(" * Model : " + dir.path().string() + IO::kNativeSeparator + "vase.obj\n"), std::string::npos)
        << out;
    // The system error text of the failed .obj open reaches stderr. It must be the loop message
    // and not a missing-file message about a .off.
    EXPECT_NE(err.find("Too many levels of symbolic links"), std::string::npos) << err;
    EXPECT_EQ(err.find("No such file"), std::string::npos) << err;
}

// A record goes with its model: a model loaded after another was removed
// never inherits the removed one's file, even at the same address.
TEST_F(SegBatch, ARemovedModelTakesItsRecordAlong)
{
    writeModel("cup.off", segtest::cube());
    const std::string seg = writeFile("cup_gt.txt", "0 0 0 0 1 1 1 1 2 2 2 2\n");
    console([&] { EXPECT_TRUE(cmdLoadTriSeg(wb, {seg}).ok); });
    const CGeoModel* removed = wb.m_modelList.GetCurrentModel();
    ASSERT_EQ(wb.RememberedSegFile(removed), seg);
    // Removing the model must also drop its record; the pointer is kept only to be compared, never
    // used.
    wb.m_modelList.RemoveLastModel();
    EXPECT_EQ(wb.RememberedSegFile(removed), "") << "a model no longer loaded has no record";
    bool addressReused = false;
    // Twenty loads give the allocator chances to hand out the removed model's address again. Every
    // new model must have no record either way.
    for (int i = 0; i < 20; ++i) {
        load(dir.file("cup.off"));
        addressReused = addressReused || wb.m_modelList.GetCurrentModel() == removed;
        EXPECT_EQ(wb.RememberedSegFile(wb.m_modelList.GetCurrentModel()), "");
    }
    // None of these cubes came from a segmentation file, so nothing is remembered.
    EXPECT_TRUE(wb.RememberedSegFiles().empty());
    // Reusing the address is up to the allocator, so when it does not happen the test only prints
    // a note instead of failing.
    if (!addressReused)
        std::printf("(no model took the removed model's address this time)\n");
}

// Two models loaded from triangle segmentations, the second current.
class AutoSave : public SegCommandTest {
protected:
    // A single call loads both files in the given order, which leaves mug as the current model.
    void SetUp() override
    {
        writeModel("cup.off", segtest::cube());
        writeModel("mug.off", segtest::cube());
        cupSeg = writeFile("cup_gt.txt", "0 0 0 0 1 1 1 1 2 2 2 2\n");
        mugSeg = writeFile("mug_gt.txt", "3 3 3 3 3 3 3 3 3 3 3 4\n");
        // Both files are kept so tests can compare against the names that were loaded.
        console([&] { cmdLoadTriSeg(wb, {cupSeg, mugSeg}); });
        ASSERT_EQ(wb.m_modelList.GetModelNum(), 2);
    }
    std::string cupSeg, mugSeg;
};

TEST_F(AutoSave, SaveTriSegAllBoxGovernsIt)
{
    EXPECT_EQ(console([&] { cmdSaveTriSegAuto(wb, {false}); }),
              dir.file("mug_gt.seg") + "\n  * Save Triangle-based Segmentation Result ... finished!\n");
    EXPECT_FALSE(exists("cup_gt.seg"));
    console([&] { cmdSaveTriSegAuto(wb, {true}); });
    EXPECT_EQ(read("cup_gt.seg"), "0\n0\n0\n0\n1\n1\n1\n1\n2\n2\n2\n2\n");
}

// Mug's labels are eleven 3s and one 4. That gives two regions and a single edge, 0 1.
TEST_F(AutoSave, SaveSegGraphAllBoxGovernsItsOwnButton)
{
    // Models loaded with triangle segmentations have no patches: the graph
    // is sized by the label regions.
    std::string out = console([&] { EXPECT_TRUE(cmdSaveSegGraphAuto(wb, {false}).ok); });
    EXPECT_EQ(out, dir.file("mug_gt.sc") + "\nadjust part idx\n1 2 finished!\n");
    EXPECT_EQ(read("mug_gt.sc"), "0 1\n");
    EXPECT_FALSE(exists("cup_gt.sc")) << "the unchecked box keeps it to the current model";
    console([&] { EXPECT_TRUE(cmdSaveSegGraphAuto(wb, {true}).ok); });
    // Each label covers two opposite faces: six regions.
    EXPECT_EQ(read("cup_gt.sc"), "0 2\n0 3\n0 4\n0 5\n1 2\n1 3\n1 4\n1 5\n2 4\n2 5\n3 4\n3 5\n");
}

// extra.off is loaded straight, with no segmentation file. It is reported, but the two models that
// do have records are still saved.
TEST_F(AutoSave, ModelWithoutRememberedFileIsReported)
{
    load(writeModel("extra.off", segtest::cube()));
    SegCommandResult result;
    const std::string out = console([&] { result = cmdSaveTriSegAuto(wb, {true}); });
    EXPECT_NE(out.find("  $$ ERROR: no segmentation file was loaded for model extra; nothing saved!\n"), std::string::npos);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(exists("cup_gt.seg"));
    EXPECT_TRUE(exists("mug_gt.seg"));
}

// The loaded file already ends in .seg, so the automatic save's name for it is the file itself.
// The labels are set to 0 so that an overwrite would show in the file. Both saves run, and the
// original text with its spaces must survive.
TEST_F(SegBatch, AutoSaveNeverWritesOverTheLoadedSegmentation)
{
    writeModel("cup.off", segtest::cube());
    const std::string seg = writeFile("cup_12_gt.seg", "1 1 1 1 1 1 2 2 2 2 2 2\n");
    console([&] { cmdLoadTriSeg(wb, {seg}); });
    segtest::setLabels(current(), std::vector<int>(12, 0));
    SegCommandResult result;
    console([&] {
        result = cmdSaveTriSegAuto(wb, {false});
        cmdSaveSegGraphAuto(wb, {false});
    });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(read("cup_12_gt.seg"), "1 1 1 1 1 1 2 2 2 2 2 2\n");
}

// Triangle numbers in the file count from 1. Label 0 sits at indices 0, 1, 4, 5, 8, 9 and 10,
// printed as 1 2 5 6 9 10 11. Label 2 sits at 2, 3, 6, 7 and 11, printed as 3 4 7 8 12. Label 1
// has no triangles yet still gets its header followed by an empty line.
TEST_F(SegBatch, LearningLabelsKeepAnEmptyLineForAMissingLabel)
{
    load(writeModel("cup.off", segtest::cube()));
    segtest::setLabels(current(), {0, 0, 2, 2, 0, 0, 2, 2, 0, 0, 0, 2});
    const std::string out = console([&] { EXPECT_TRUE(cmdSaveLearningLabel(wb).ok); });
    EXPECT_EQ(out, " # Save Learning Label...\n  - current model title = cup\n  - save filename: " +
                       dir.file("cup_labels.txt") + "\n");
    EXPECT_EQ(read("cup_labels.txt"),
              "label = 0\n1 2 5 6 9 10 11 \nlabel = 1\n\nlabel = 2\n3 4 7 8 12 \n");
}

// The patch counts are set by hand. Model a keeps 0 and is left out, and each listed model's line
// holds its name, a tab and its count.
TEST_F(SegBatch, ModelNamesListOnlyModelsWithPatchesInListOrder)
{
    load(writeModel("a.off", segtest::cube()));
    load(writeModel("b.off", segtest::cube()));
    load(writeModel("c.off", segtest::cube()));
    model(1).m_nPatches = 7;
    model(2).m_nPatches = 3;
    EXPECT_EQ(console([&] { EXPECT_TRUE(cmdSaveModelNames(wb).ok); }), " # coseg: Save model names\n");
    EXPECT_EQ(read("modelnames.txt"), "b\t7\nc\t3\n");
}

// chair3.off with over-segmentation chair3_3.txt and patch segmentation
// chair3_3_seg.txt.
class ChangePtchIdx : public SegCommandTest {
protected:
    // The patch file assigns the strip's 8 triangles to patches 0 0 1 1 2 2 0 0. The segment file
    // maps patch 0 to 4, patch 1 to 4 and patch 2 to 9.
    void SetUp() override
    {
        writeModel("chair3.off", segtest::strip({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}}));
        writeFile("chair3_3.txt", "0 0 1 1 2 2 0 0\n");
        seg = writeFile("chair3_3_seg.txt", "4\n4\n9\n");
    }
    std::string seg;
};

// keep.off is loaded first to show the conversion unloads only its own model.
TEST_F(ChangePtchIdx, WritesPatchToSegmentAndGraphAndDropsTheIntermediate)
{
    load(writeModel("keep.off", segtest::cube()));
    const std::string out = withoutSummaries(console([&] { EXPECT_TRUE(cmdChangePtchIdx(wb, {}, {seg}).ok); }));
    EXPECT_EQ(out, " # Load seg. data from patch based segmentation result.\n  - Model : " + dir.file("chair3.off") +
                       "\n  - Patch : " + dir.file("chair3_3.txt") + "\n  - SegData : " + seg +
                       "\n  * Over-segmentation Result ... ( #Patches = 3) loaded!\n"
                       "  * Load Segmentation ... finished!\nadjust part idx\n1 2 3 finished!\n"
                       "  * Save Triangle-based Segmentation Result ... finished!\n" +
                       seg + "\n");
    EXPECT_FALSE(exists("chair3_3_seg.fs"));
    // Through the patches, the triangles get segments 4 4 4 4 9 9 4 4. That is three regions: the
    // 4 block, the 9 block and the last 4 block. Per patch the segments 4 4 9 are renumbered to 0
    // 0 1, and the regions form the chain 0-1, 1-2.
    EXPECT_EQ(read("chair3_3_seg.ps"), "0\n0\n1\n");
    EXPECT_EQ(read("chair3_3_seg.sc"), "0 1\n1 2\n");
    EXPECT_EQ(wb.m_modelList.GetModelNum(), 1) << "the converted model is unloaded";
    EXPECT_EQ(current().m_fileName, "keep");
}

// Keeping the intermediate .fs and switching off the other two outputs.
TEST_F(ChangePtchIdx, OptionsKeepTheIntermediateAndSkipTheRest)
{
    ChangePtchIdxOptions options;
    options.saveSegIdx = true;
    options.ptchIdx2SegIdx = false;
    options.saveSegGraph = false;
    console([&] { cmdChangePtchIdx(wb, options, {seg}); });
    // Segment 4 on both ends of the strip: two regions.
    EXPECT_EQ(read("chair3_3_seg.fs"), "0\n0\n0\n0\n1\n1\n2\n2\n");
    EXPECT_FALSE(exists("chair3_3_seg.ps"));
    EXPECT_FALSE(exists("chair3_3_seg.sc"));
}

TEST_F(ChangePtchIdx, MismatchedFilesConvertNothingAndUnloadOnlyTheirModel)
{
    load(writeModel("keep.off", segtest::cube()));
    // Two segment values for three patches: the files do not match.
    writeFile("chair3_3_seg.txt", "4\n4\n");
    SegCommandResult result;
    console([&] { result = cmdChangePtchIdx(wb, {}, {seg}); });
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(exists("chair3_3_seg.ps"));
    EXPECT_FALSE(exists("chair3_3_seg.sc"));
    // Model chair3 is loaded and then unloaded again, and keep stays.
    EXPECT_EQ(wb.m_modelList.GetModelNum(), 1);
}

TEST_F(ChangePtchIdx, FailedModelLoadDoesNotUnloadAnEarlierModel)
{
    load(writeModel("keep.off", segtest::cube()));
    // Neither table_3.txt nor the table model exists, so nothing is loaded and nothing may be
    // unloaded.
    const std::string orphan = writeFile("table_3_seg.txt", "1 2 3\n");
    SegCommandResult result;
    console([&] { result = cmdChangePtchIdx(wb, {}, {orphan}); });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(wb.m_modelList.GetModelNum(), 1);
    EXPECT_EQ(current().m_fileName, "keep");
}

// For a chosen file that does not end in .txt, the name the command would write equals the file
// itself, and the command refuses.
TEST_F(ChangePtchIdx, ChosenFileWithoutTxtIsNeverOverwritten)
{
    const std::string odd = writeFile("chair3_3_seg.lab", "4\n4\n9\n");
    SegCommandResult result;
    const std::string out = console([&] { result = cmdChangePtchIdx(wb, {}, {odd}); });
    EXPECT_NE(out.find("  $$ ERROR: " + odd + " is the input file " + odd + "; not overwritten!"), std::string::npos)
        << out;
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(read("chair3_3_seg.lab"), "4\n4\n9\n");
    // The model loaded for the conversion is not left in the list.
    EXPECT_EQ(wb.m_modelList.GetModelNum(), 0);
}

class ChangeSegIdx : public SegCommandTest {};

TEST_F(ChangeSegIdx, LastSegOfTheNameBecomesFsAndSc)
{
    // Only cup.off exists, although the report names cup.obj.
    writeModel("cup.off", segtest::strip({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}}));
    const std::string seg = writeFile("cup_12_gt.seg", "3 3 1 1 3 3 3 3\n");
    ChangeSegIdxOptions options;
    options.saveSegIdx = true;
    const std::string out = withoutSummaries(console([&] { EXPECT_TRUE(cmdChangeSegIdx(wb, options, {seg}).ok); }));
    const std::string sc = dir.file("cup_12_gt.sc");
    EXPECT_EQ(out, " # Load seg. data from patch based segmentation result.\n  - Model : " + dir.file("cup.obj") +
                       "\n  - SegData : " + seg +
                       "\n  * Load Triangle-based Segmentation Result ... finished!\n"
                       "adjust part idx\n1 2 3 finished!\n"
                       "  * Save Triangle-based Segmentation Result ... finished!\n" +
                       sc + "\n2\n" + sc + "\n");
    // Segments 3 3 1 1 3 3 3 3 form three regions (the 3 block, the 1 block and the four-triangle
    // 3 block), numbered 0 0 1 1 2 2 2 2.
    EXPECT_EQ(read("cup_12_gt.fs"), "0\n0\n1\n1\n2\n2\n2\n2\n");
    EXPECT_EQ(read("cup_12_gt.sc"), "0 1\n1 2\n");
    // The input .seg stays as it was, and the converted model is unloaded.
    EXPECT_EQ(read("cup_12_gt.seg"), "3 3 1 1 3 3 3 3\n");
    EXPECT_EQ(wb.m_modelList.GetModelNum(), 0);
}

TEST_F(ChangeSegIdx, NoModelIsReportedAndTheFileSkipped)
{
    const std::string seg = writeFile("vase_gt.seg", "1 2\n");
    SegCommandResult result;
    const std::string out = console([&] { result = cmdChangeSegIdx(wb, {}, {seg}); });
    // Both model names are tried before the file is skipped, and nothing is written for it.
    EXPECT_EQ(out, " # Load seg. data from patch based segmentation result.\n  - Model : " + dir.file("vase.obj") +
                       "\n  - SegData : " + seg + "\n  $$ ERROR: neither " + dir.file("vase.obj") + " nor " +
                       dir.file("vase.off") + " exists; " + seg + " skipped!\n");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(exists("vase_gt.fs"));
}

// With the default options the .fs is deleted afterwards and only the .sc is kept.
TEST_F(ChangeSegIdx, IntermediateIsDeletedByDefault)
{
    writeModel("cup.off", segtest::cube());
    const std::string seg = writeFile("cup_gt.txt", "0 0 0 0 1 1 1 1 0 0 0 0\n");
    console([&] { EXPECT_TRUE(cmdChangeSegIdx(wb, {}, {seg}).ok); });
    EXPECT_FALSE(exists("cup_gt.fs"));
    EXPECT_TRUE(exists("cup_gt.sc"));
}

}  // namespace

namespace {

// A segmentation that does not load leaves its model without a usable
// entry: the automatic saves skip it with a message instead of writing the
// model's stale labels under that name.
TEST_F(SegBatch, FailedSegmentationGetsNoUsableEntry)
{
    writeModel("vase.off", segtest::cube());
    // Three values for a cube of 12 triangles cannot load.
    const std::string bad = writeFile("vase_gt.txt", "1 2 3\n");
    SegCommandResult result;
    const std::string out = console([&] { result = cmdLoadTriSeg(wb, {bad}); });
    EXPECT_FALSE(result.ok);
    EXPECT_NE(out.find("  $$ ERROR: " + bad + ": 3 values for 12 triangles\n"), std::string::npos) << out;
    // The model itself stays loaded, but no record is kept for it.
    ASSERT_EQ(wb.m_modelList.GetModelNum(), 1);
    EXPECT_EQ(wb.RememberedSegFile(&current()), "");
    EXPECT_TRUE(wb.RememberedSegFiles().empty());
    // Even with "All" checked, the model's stale labels are never written under the failed file's
    // name.
    const std::string saved = console([&] { EXPECT_FALSE(cmdSaveTriSegAuto(wb, {true}).ok); });
    EXPECT_EQ(saved, "  $$ ERROR: no segmentation file was loaded for model vase; nothing saved!\n");
    EXPECT_FALSE(exists("vase_gt.seg"));
}

}  // namespace
