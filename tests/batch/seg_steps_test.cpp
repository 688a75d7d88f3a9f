// The segmentation steps of plexo-batch: names, options and defaults as the
// panel starts, and a folder of models taken through the whole pipeline by
// the real executable.
#include "batch/BatchRunner.h"
#include "overseg/SegTestMeshes.h"
#include "support/BatchRun.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>


namespace {

using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

struct StepCase {
    std::string name;
    FileArity arity;
    std::map<std::string, std::string> defaults;
};

class SegStepTable : public ::testing::TestWithParam<StepCase> {};

TEST_P(SegStepTable, OptionsAndDefaultsAsThePanelStarts)
{
    const StepCase& c = GetParam();
    const BatchCommand* found = nullptr;
    for (const BatchCommand& command : AllBatchCommands())
        if (command.name == c.name)
            found = &command;
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(found->arity, c.arity);
    std::map<std::string, std::string> defaults;
    for (const OptionSpec& option : found->options)
        defaults[option.name] = option.defaultValue;
    EXPECT_EQ(defaults, c.defaults);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SegStepTable,
    ::testing::Values(
        StepCase{"overseg",
                 FileArity::None,
                 {{"patches", "50"}, {"boundary-option", "Concave&Convex"}, {"patch-refinement", "0"}, {"all", "1"}}},
        StepCase{"load-patch", FileArity::One, {{"refine-patch", "0"}}},
        StepCase{"load-seg", FileArity::One, {}}, StepCase{"save-patch-seg", FileArity::None, {}},
        StepCase{"save-tri-seg", FileArity::One, {}}, StepCase{"load-tri-seg", FileArity::OneOrMore, {}},
        StepCase{"load-model-with-patch", FileArity::OneOrMore, {{"refine-patch", "0"}}},
        StepCase{"load-model-with-patch-seg", FileArity::OneOrMore, {}},
        StepCase{"save-tri-seg-auto", FileArity::None, {{"all", "0"}}},
        StepCase{"save-seg-graph-auto", FileArity::None, {{"all", "0"}}},
        StepCase{"save-learning-label", FileArity::None, {}}, StepCase{"model-names", FileArity::None, {}},
        StepCase{"ptchidx",
                 FileArity::OneOrMore,
                 {{"save-seg-idx", "0"}, {"ptchidx2segidx", "1"}, {"save-seg-graph", "1"}}},
        StepCase{"segidx", FileArity::OneOrMore, {{"save-seg-idx", "0"}, {"save-seg-graph", "1"}}}),
    [](const auto& info) {
        std::string name;
        for (char ch : info.param.name)
            name += ch == '-' ? '_' : ch;
        return name;
    });

TEST(SegStepParsing, BoundaryOptionTakesOnlyTheComboItems)
{
    std::vector<ParsedStep> steps;
    std::string error;
    EXPECT_TRUE(ParseBatchSteps({"overseg", "--boundary-option=Convex", "--patches=12", "--no-all"}, steps, error));
    EXPECT_EQ(steps[0].options.value("boundary-option"), "Convex");
    EXPECT_EQ(steps[0].options.value("patches"), "12");
    EXPECT_FALSE(steps[0].options.flag("all"));
    EXPECT_FALSE(ParseBatchSteps({"overseg", "--boundary-option=Both"}, steps, error));
    EXPECT_NE(error.find("Both"), std::string::npos);
}


TEST(SegStepsEndToEnd, AFolderGoesThroughThePipeline)
{
    TempDir dir;
    writeText(dir.file("bunny.off"), segtest::offText(segtest::valleyRidgeStrip()));
    writeText(dir.file("chair3.off"), segtest::offText(segtest::strip({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}})));
    writeText(dir.file("chair3_3.txt"), "0 0 1 1 2 2 0 0\n");
    writeText(dir.file("chair3_3_seg.txt"), "4\n4\n9\n");
    writeText(dir.file("cup.off"), segtest::offText(segtest::cube()));
    writeText(dir.file("cup_12_gt.seg"), "0 0 0 0 1 1 1 1 0 0 0 0\n");

    const auto run = runBatch(dir,
                              "open-tri-mesh bunny.off : overseg --patches=3 --boundary-option=Concave --no-all"
                              " : load-model-with-patch bunny_3.txt : model-names : save-learning-label"
                              " : ptchidx chair3_3_seg.txt : segidx --save-seg-idx cup_12_gt.seg"
                              " : load-tri-seg cup_12_gt.seg : save-tri-seg cup_copy.seg");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("# over-segmentation.\n * Save Over-Seg result...finished!\n# current patches = 3\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(readText(dir.file("bunny_3.txt")), "1\n1\n2\n2\n0\n0\n");
    EXPECT_EQ(readText(dir.file("modelnames.txt")), "bunny\t3\n");
    EXPECT_EQ(readText(dir.file("bunny_labels.txt")), "label = 0\n5 6 \nlabel = 1\n1 2 \nlabel = 2\n3 4 \n");
    EXPECT_EQ(readText(dir.file("chair3_3_seg.ps")), "0\n0\n1\n");
    EXPECT_EQ(readText(dir.file("chair3_3_seg.sc")), "0 1\n1 2\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("chair3_3_seg.fs")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("cup_12_gt.fs")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("cup_12_gt.sc")));
    EXPECT_EQ(readText(dir.file("cup_copy.seg")), "0\n0\n0\n0\n1\n1\n1\n1\n0\n0\n0\n0\n");
}

TEST(SegStepsEndToEnd, WritingOverAModelFailsTheStepAndKeepsTheFile)
{
    TempDir dir;
    const std::string model = segtest::offText(segtest::cube());
    writeText(dir.file("cup.off"), model);
    const auto run = runBatch(dir, "open-tri-mesh cup.off : save-tri-seg cup.off");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(readText(dir.file("cup.off")), model);
    EXPECT_NE(run.err.find("save-tri-seg"), std::string::npos);
}

}  // namespace
