// The "Feature Align." commands over the workbench: value files of several
// models loaded, aligned and saved as <prefix>_<i>.txt; what they refuse;
// Clear All Models emptying the workspace.

#include "workbench/FeatureAlignCommands.h"

#include "coseg/FeatureAligner.h"
#include "workbench/FileCommands.h"
#include "workbench/SegCommandFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using segcmd::SegCommandTest;

// Each test gets its own fixture, so the file paths a and b start empty and are set by
// writeTwoFeatureFiles().
class FeatureAlignCommandTest : public SegCommandTest {
protected:
    // Two lists of three equal spikes on different scales.
    void writeTwoFeatureFiles()
    {
        // One value per line.
        a = writeFile("a.agd.txt", "0\n0.5\n1\n0.5\n");
        // The same shape on one line at another scale: both layouts load as four values.
        b = writeFile("b.agd.txt", "2 3 4 3\n");
    }
    std::string a, b;
};

TEST_F(FeatureAlignCommandTest, LoadAlignSaveWritesOneFilePerList)
{
    writeTwoFeatureFiles();
    CommandResult loaded;
    // The empty path in the middle is skipped without a line, so three entries give two loads.
    EXPECT_EQ(console([&] { loaded = cmdAlignLoadData(wb, {a, "", b}); }),
              "  * Load features ... finished! data.size = 4\n"
              "  * Load features ... finished! data.size = 4\n");
    EXPECT_TRUE(loaded.ok);

    CommandResult aligned;
    const std::string text = console([&] { aligned = cmdAlignFeatures(wb); });
    EXPECT_TRUE(aligned.ok);
    // The aligner prints its component and mixture counts.
    EXPECT_NE(text.find("#Component = 3 - #GMM = 2\n"), std::string::npos) << text;

    CommandResult saved;
    EXPECT_EQ(console([&] { saved = cmdAlignSaveData(wb, dir.file("out")); }), "");
    EXPECT_TRUE(saved.ok) << saved.note;
    // Both lists come out identical: b's 2 3 4 3 scales to 0 0.5 1 0.5, like a. Each value is
    // written with six decimals into <prefix>_<load index>.txt, counting from 0.
    EXPECT_EQ(read("out_0.txt"), "0.000000\n0.500000\n1.000000\n0.500000\n");
    EXPECT_EQ(read("out_1.txt"), "0.000000\n0.500000\n1.000000\n0.500000\n");
    // Files exist only for lists that were loaded, so none is written past index 1.
    EXPECT_FALSE(exists("out_2.txt"));
}

TEST_F(FeatureAlignCommandTest, LoadsAccumulateAndUnreadableFilesAreReported)
{
    writeTwoFeatureFiles();
    console([&] { cmdAlignLoadData(wb, {a}); });
    CommandResult result;
    // Loads accumulate: a from the earlier call plus b. The missing file fails the command and is
    // named in both the note and the console, yet b is still taken.
    const std::string text = console([&] { result = cmdAlignLoadData(wb, {dir.file("none.txt"), b}); });
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.note.find(dir.file("none.txt")), std::string::npos);
    EXPECT_NE(text.find("Cannot open " + dir.file("none.txt")), std::string::npos) << text;
    EXPECT_EQ(wb.m_featureAligner->dataSets().size(), 2u);
}

// The three refusals are reached in order: align with no data, save before align, then save with
// an empty prefix after aligning.
TEST_F(FeatureAlignCommandTest, NothingToAlignOrSaveFailsWithOneLine)
{
    CommandResult result;
    EXPECT_EQ(console([&] { result = cmdAlignFeatures(wb); }),
              "  $$ ERROR: No feature data loaded; nothing aligned!\n");
    EXPECT_FALSE(result.ok);

    writeTwoFeatureFiles();
    console([&] { cmdAlignLoadData(wb, {a, b}); });
    EXPECT_EQ(console([&] { result = cmdAlignSaveData(wb, dir.file("early")); }),
              "  $$ ERROR: No aligned feature data (run Align first); nothing saved!\n");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(exists("early_0.txt"));

    console([&] { cmdAlignFeatures(wb); });
    EXPECT_EQ(console([&] { result = cmdAlignSaveData(wb, ""); }),
              "  $$ ERROR: No file name given; nothing saved!\n");
    EXPECT_FALSE(result.ok);
}

TEST_F(FeatureAlignCommandTest, SaveNeverReplacesALoadedFeatureFile)
{
    const std::string first = writeFile("feat_0.txt", "0 0.5 1\n");
    const std::string second = writeFile("feat_1.txt", "2 3 5\n");
    console([&] { cmdAlignLoadData(wb, {first, second}); });
    console([&] { cmdAlignFeatures(wb); });
    CommandResult result;
    // The prefix "feat" would write feat_0.txt and feat_1.txt, which are the two input files, so
    // the save is refused and both inputs keep their text.
    const std::string text = console([&] { result = cmdAlignSaveData(wb, dir.file("feat")); });
    EXPECT_FALSE(result.ok);
    EXPECT_NE(text.find("is the input file"), std::string::npos) << text;
    EXPECT_EQ(read("feat_0.txt"), "0 0.5 1\n");
    EXPECT_EQ(read("feat_1.txt"), "2 3 5\n");
}

TEST_F(FeatureAlignCommandTest, ClearAllModelsEmptiesTheWorkspace)
{
    load(writeModel("cube.off", segtest::cube()));
    writeTwoFeatureFiles();
    console([&] { cmdAlignLoadData(wb, {a, b}); });
    console([&] { cmdAlignFeatures(wb); });
    ASSERT_EQ(wb.m_featureAligner->alignedSets().size(), 2u);

    // Clearing the models also empties the aligner's raw and aligned lists, so a later save has
    // nothing to write.
    cmdClearAllModels(wb);
    EXPECT_TRUE(wb.m_featureAligner->dataSets().empty());
    EXPECT_TRUE(wb.m_featureAligner->alignedSets().empty());
    CommandResult result;
    console([&] { result = cmdAlignSaveData(wb, dir.file("after")); });
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(exists("after_0.txt"));
}

}  // namespace
