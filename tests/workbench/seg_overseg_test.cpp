// The OverSeg command: its patch-count and boundary-option readings, every
// model or only the current one, the console text and the file name.
#include "workbench/OverSegCommands.h"
#include "workbench/SegCommandFixture.h"

#include <filesystem>

namespace {

using segcmd::SegCommandTest;

// A text typed in the patch-count box and the count it must give.
struct CountCase {
    std::string text;
    int count;
};

class PatchCountText : public ::testing::TestWithParam<CountCase> {};

TEST_P(PatchCountText, PositiveIntegerOrFifty)
{
    EXPECT_EQ(ParsePatchCount(GetParam().text), GetParam().count);
}

// Only a whole positive number counts, with surrounding spaces allowed. Zero, negative numbers,
// text, trailing characters, decimals and a number too large all give 50.
INSTANTIATE_TEST_SUITE_P(Texts, PatchCountText,
                         ::testing::Values(CountCase{"50", 50}, CountCase{"12", 12}, CountCase{" 7 ", 7},
                                           CountCase{"0", 50}, CountCase{"-3", 50}, CountCase{"abc", 50},
                                           CountCase{"", 50}, CountCase{"7x", 50}, CountCase{"1.5", 50},
                                           CountCase{"99999999999", 50}));

TEST(BoundaryOptionText, ComboItemsAndFallback)
{
    const auto code = [](const std::string& text) {
        // ValueOf looks the text up among the combo items and gives ConcaveAndConvex for any text
        // it does not find.
        return BoundaryOptionCode(ValueOf(BoundaryOptionTexts(), text, BoundaryOption::ConcaveAndConvex));
    };
    EXPECT_EQ(code("Concave&Convex"), 0);
    EXPECT_EQ(code("Concave"), 1);
    EXPECT_EQ(code("Convex"), -1);
    // Matching is case sensitive, so "convex" falls back to ConcaveAndConvex, code 0.
    EXPECT_EQ(code("convex"), 0);
    EXPECT_EQ(TextsOf(BoundaryOptionTexts()), (std::vector<std::string>{"Concave&Convex", "Concave", "Convex"}));
    // The defaults are both boundary kinds, 50 patches, every model, and no refinement.
    EXPECT_EQ(OverSegOptions().boundaryOption, BoundaryOption::ConcaveAndConvex);
    EXPECT_EQ(OverSegOptions().numPatches, 50);
    EXPECT_TRUE(OverSegOptions().all);
    EXPECT_FALSE(OverSegOptions().patchRefinement);
}

class OverSegCommand : public SegCommandTest {};

TEST_F(OverSegCommand, NoModelSaysWhyAndFails)
{
    SegCommandResult result;
    EXPECT_EQ(console([&] { result = cmdOverSegCompute(wb, OverSegOptions()); }),
              "  $$ ERROR: no model is loaded; nothing done!\n");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.modelsChanged);
}

// "All" is on by default. Each model is handled in list order and announced by its title before
// its file is saved.
TEST_F(OverSegCommand, AllModelsInListOrder)
{
    load(writeModel("strip.off", segtest::valleyRidgeStrip()));
    load(writeModel("cube.off", segtest::cube()));
    OverSegOptions options;
    options.numPatches = 3;
    const std::string out = console([&] { EXPECT_TRUE(cmdOverSegCompute(wb, options).ok); });
    EXPECT_EQ(out,
              "# over-segmentation.\n"
              "  - current model title = strip\n * Save Over-Seg result...finished!\n# current patches = 3\n"
              "  - current model title = cube\n * Save Over-Seg result...finished!\n# current patches = 3\n");
    // The saved file and the model's labels agree, and the labels are shown.
    EXPECT_EQ(read("strip_3.txt"), "1\n1\n2\n2\n0\n0\n");
    EXPECT_EQ(segtest::labelsOf(model(0)), (std::vector<int>{1, 1, 2, 2, 0, 0}));
    EXPECT_TRUE(model(0).GetDisplayFlag(kShowLabelColors));
    EXPECT_TRUE(exists("cube_3.txt"));
    EXPECT_EQ(model(0).m_nPatches, 0) << "only loading an over-segmentation sets the patch count";
}

// Without "All", only the current cube is processed, with no title line.
TEST_F(OverSegCommand, CurrentModelOnlyWithoutAll)
{
    load(writeModel("strip.off", segtest::valleyRidgeStrip()));
    load(writeModel("cube.off", segtest::cube()));
    OverSegOptions options;
    options.all = false;
    options.boundaryOption = BoundaryOption::Convex;
    options.numPatches = -1;  // falls back to 50, clamped to the cube's 12 triangles
    const std::string out = console([&] { cmdOverSegCompute(wb, options); });
    EXPECT_EQ(out, "# over-segmentation.\n * Save Over-Seg result...finished!\n# current patches = 12\n");
    EXPECT_TRUE(exists("cube_12.txt"));
    EXPECT_FALSE(exists("strip_50.txt"));
    EXPECT_FALSE(exists("strip_12.txt"));
    // The strip is not touched: no file, and its six labels stay -1.
    EXPECT_EQ(segtest::labelsOf(model(0)), std::vector<int>(6, -1));
}

TEST_F(OverSegCommand, RefinementIsAnnounced)
{
    load(writeModel("narrow.off", segcmd::narrowStrip()));
    OverSegOptions options;
    options.numPatches = 6;
    options.patchRefinement = true;
    const std::string out = console([&] { cmdOverSegCompute(wb, options); });
    // Refinement prints "refine". The 6 requested patches end as 4, and the file is named by the
    // final count.
    EXPECT_EQ(out, "# over-segmentation.\n  - current model title = narrow\nrefine\n"
                   " * Save Over-Seg result...finished!\n# current patches = 4\n");
    EXPECT_TRUE(exists("narrow_4.txt"));
}

// "cube.mesh" minus its last four characters is "cube.", so the file becomes cube._2.txt.
TEST_F(OverSegCommand, FileNameDropsTheLastFourCharactersWhateverTheyAre)
{
    load(writeModel("cube.mesh", segtest::cube()));
    OverSegOptions options;
    options.numPatches = 2;
    console([&] { cmdOverSegCompute(wb, options); });
    EXPECT_TRUE(exists("cube._2.txt"));
}

TEST_F(OverSegCommand, UnwritableFileIsReportedAndTheNextModelStillRuns)
{
    load(writeModel("a.off", segtest::cube()));
    load(writeModel("b.off", segtest::cube()));
    // A folder named a_2.txt makes writing a's result fail.
    std::filesystem::create_directory(dir.file("a_2.txt"));  // a folder in the file's place
    OverSegOptions options;
    options.numPatches = 2;
    SegCommandResult result;
    const std::string out = console([&] { result = cmdOverSegCompute(wb, options); });
    EXPECT_NE(out.find("  $$ ERROR: Fail to write file " + dir.file("a_2.txt") + "!\n"), std::string::npos);
    // One failure marks the whole result failed, yet b is still computed and saved.
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(exists("b_2.txt"));
    EXPECT_TRUE(model(0).GetDisplayFlag(kShowLabelColors)) << "the labels are still shown";
}

// Two separate tetrahedra cannot form fewer than two patches.
TEST_F(OverSegCommand, SeveralPiecesStopAtTheCountReached)
{
    load(writeModel("two.off", segtest::twoTetrahedra()));
    OverSegOptions options;
    options.numPatches = 1;
    SegCommandResult result;
    const std::string out = console([&] { result = cmdOverSegCompute(wb, options); });
    EXPECT_NE(out.find("# current patches = 2\n"), std::string::npos);
    EXPECT_TRUE(exists("two_2.txt"));
    // The run still succeeds, and the note says how many patches were asked for and how many
    // formed.
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.note, "two: 1 patches requested, 2 formed (the mesh has more separate pieces than that)");
}

}  // namespace

// Many copies of one triangle on the same three vertices: the topology pairs
// every later copy with the first, which must not make the first border all
// the others (each merge would then touch every copy). The run ends at once
// with every copy a patch of its own apart from the first pair.
TEST_F(OverSegCommand, StackedCopiesOfOneTriangleEndQuickly)
{
    // Three vertices and 2000 faces, each on the same vertices 0 1 2.
    std::string off = "OFF\n3 2000 0\n0 0 0\n1 0 0\n0 1 0\n";
    for (int i = 0; i < 2000; ++i)
        off += "3 0 1 2\n";
    load(writeFile("stack.off", off));
    OverSegOptions options;
    options.numPatches = 50;
    SegCommandResult result;
    console([&] { result = cmdOverSegCompute(wb, options); });
    EXPECT_TRUE(result.ok) << result.note;
    // From 2000 copies, the first pair merging leaves 1999 patches, far more than the 50
    // requested, and the file is named by that count.
    EXPECT_TRUE(exists("stack_1999.txt"));
}
