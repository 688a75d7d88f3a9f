// The file-name conventions of the segmentation batch commands, on both
// kinds of separator.
#include "coseg/SegFileNames.h"
#include "io/PathUtil.h"

#include <gtest/gtest.h>

namespace {

using namespace SegNames;

// Checks the SegNames path helpers against table rows and single assertions, each pairing an input
// path with the path the helper must return. ChosenCase and SwapCase rows feed their TEST_P bodies
// through INSTANTIATE_TEST_SUITE_P, and the other helpers are checked one EXPECT_EQ at a time.
// Inputs mix backslash and slash paths, so every helper must find the file name after either
// separator and leave folder names alone. Where a helper joins a folder and a name itself, the
// expected text uses IO::kNativeSeparator so the assertions hold on either platform.
struct ChosenCase {
    std::string chosen;
    std::string model;
    std::string patch;
};

class ChosenFileNames : public ::testing::TestWithParam<ChosenCase> {};

// Traced on the rows: chair3_50_seg.txt cuts at its last underscore for the patch (chair3_50.txt)
// and at the one before it for the model (chair3.obj). bunny_50.txt, with one underscore, still
// cuts the model there but keeps its whole name and adds .txt for the patch. cup.txt, with none,
// keeps its whole name and only gains .obj or .txt.
TEST_P(ChosenFileNames, ModelAndPatchFromTheTail)
{
    const ChosenCase& c = GetParam();
    const ChosenFile names = SplitChosenFile(c.chosen);
    EXPECT_EQ(names.modelPath(), c.model);
    EXPECT_EQ(names.patchPath(), c.patch);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ChosenFileNames,
    ::testing::Values(ChosenCase{"D:\\set\\chair3_50_seg.txt", "D:\\set\\chair3.obj", "D:\\set\\chair3_50.txt"},
                      ChosenCase{"/data/set/chair3_50_seg.txt", "/data/set/chair3.obj", "/data/set/chair3_50.txt"},
                      // underscores in folders do not count
                      ChosenCase{"/my_data/set_1/bunny_50.txt", "/my_data/set_1/bunny.obj",
                                 "/my_data/set_1/bunny_50.txt.txt"},
                      ChosenCase{"chair3_50_seg.txt", "chair3.obj", "chair3_50.txt"},
                      ChosenCase{"/d/cup.txt", "/d/cup.txt.obj", "/d/cup.txt.txt"}));

struct SwapCase {
    std::string path;
    std::string replacement;
    std::string expected;
};

class TxtSwap : public ::testing::TestWithParam<SwapCase> {};

// A match is any one character followed by "txt", and the whole match is replaced, so in
// a_txt_b.txt both "_txt" and ".txt" become ".sc". A name with no match, as in the last row, comes
// back unchanged.
TEST_P(TxtSwap, EveryMatchInTheFileName)
{
    const SwapCase& c = GetParam();
    EXPECT_EQ(SwapTxt(c.path, c.replacement), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TxtSwap,
    ::testing::Values(SwapCase{"/set/chair3_50_seg.txt", ".fs", "/set/chair3_50_seg.fs"},
                      SwapCase{"D:\\set\\chair3_50_seg.txt", ".ps", "D:\\set\\chair3_50_seg.ps"},
                      // any character before "txt" matches, every match is swapped
                      SwapCase{"/set/a_txt_b.txt", ".sc", "/set/a.sc_b.sc"},
                      // the folder is left alone
                      SwapCase{"/texts/txt/cup.txt", ".seg", "/texts/txt/cup.seg"},
                      SwapCase{"/set/cup_12_gt.seg", ".seg", "/set/cup_12_gt.seg"}));

// The replacement is given without its dot and gains one. With no "txt" in the name, only the last
// "seg" is swapped, so seg_cup_seg.seg keeps its first two. An empty result means neither word
// occurs in the file name itself, whatever the folders hold.
TEST(TxtOrSegSwap, LastSegOfTheNameWhenThereIsNoTxt)
{
    EXPECT_EQ(SwapTxtOrSeg("/set/cup_12_gt.seg", "fs"), "/set/cup_12_gt.fs");
    EXPECT_EQ(SwapTxtOrSeg("/set/cup_12_gt.seg", "sc"), "/set/cup_12_gt.sc");
    EXPECT_EQ(SwapTxtOrSeg("/set/seg_cup_seg.seg", "fs"), "/set/seg_cup_seg.fs");
    EXPECT_EQ(SwapTxtOrSeg("/set/cup_12.txt", "fs"), "/set/cup_12.fs");
    EXPECT_EQ(SwapTxtOrSeg("/segs/cup_12.lab", "fs"), "") << "a folder's \"seg\" is not the file's";
}

// cup_12.gt.seg is cut at its first dot to cup_12, then at its first underscore to cup. In
// chair.3_x.txt the dot comes first, which leaves chair. A path without a folder gets "." as its
// folder. OffInsteadOfObj changes only the extension, so the "obj" inside /objects stays.
TEST(TriSegModel, StemUpToFirstDotThenFirstUnderscore)
{
    const std::string sep(1, IO::kNativeSeparator);
    EXPECT_EQ(TriSegModelPath("/set/cup_12.gt.seg"), "/set" + sep + "cup.obj");
    EXPECT_EQ(TriSegModelPath("/set/chair.3_x.txt"), "/set" + sep + "chair.obj");
    EXPECT_EQ(TriSegModelPath("cup.seg"), "." + sep + "cup.obj");
    EXPECT_EQ(OffInsteadOfObj("/set/cup.obj"), "/set/cup.off");
    EXPECT_EQ(OffInsteadOfObj("/objects/cup.obj"), "/objects/cup.off");
}

// Whatever the extension, the stem gains _labels.txt. The dot in the folder /a.obj is not taken
// for the extension, and a backslash path keeps its backslashes.
TEST(LearningLabelName, NeverTheModelFile)
{
    EXPECT_EQ(LearningLabelPath("/set/cup.obj"), "/set/cup_labels.txt");
    EXPECT_EQ(LearningLabelPath("/set/cup.off"), "/set/cup_labels.txt");
    EXPECT_EQ(LearningLabelPath("/a.obj/cup.off"), "/a.obj/cup_labels.txt");
    EXPECT_EQ(LearningLabelPath("/set/cup.ply"), "/set/cup_labels.txt");
    EXPECT_EQ(LearningLabelPath("C:\\set\\cup.ply"), "C:\\set\\cup_labels.txt");
}

// Unlike TriSegModelPath, a model without a folder gives the bare name, with no "." folder in
// front of it.
TEST(ModelNamesName, FolderOfTheModelWithThePlatformSeparator)
{
    const std::string sep(1, IO::kNativeSeparator);
    EXPECT_EQ(ModelNamesPath("/set/cup.obj"), "/set" + sep + "modelnames.txt");
    EXPECT_EQ(ModelNamesPath("D:\\set\\cup.obj"), "D:\\set" + sep + "modelnames.txt");
    EXPECT_EQ(ModelNamesPath("cup.obj"), "modelnames.txt");
}

}  // namespace
