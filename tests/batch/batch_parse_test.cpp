// Parsing of plexo-batch's step lists: what is accepted, and the usage errors
// that must stop the tool before anything runs.
#include "batch/BatchRunner.h"

#include <gtest/gtest.h>

namespace {

// Asserts that parsing succeeds, printing the parser's message if it does not; on failure the
// returned list may be empty.
std::vector<ParsedStep> parseOk(const std::vector<std::string>& args)
{
    std::vector<ParsedStep> steps;
    std::string error;
    EXPECT_TRUE(ParseBatchSteps(args, steps, error)) << error;
    return steps;
}

TEST(BatchParse, StepsSplitAtColonsWithFilesInOrder)
{
    // Colons split the steps; a command's files stay in the order given, and a step may have no
    // files.
    const auto steps = parseOk({"open-tri-mesh", "a.off", "b.off", ":", "navigate-backward", ":",
                                "save-model", "out.obj"});
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].command->name, "open-tri-mesh");
    EXPECT_EQ(steps[0].files, (std::vector<std::string>{"a.off", "b.off"}));
    EXPECT_EQ(steps[1].command->name, "navigate-backward");
    EXPECT_TRUE(steps[1].files.empty());
    EXPECT_EQ(steps[2].files, (std::vector<std::string>{"out.obj"}));
}

TEST(BatchParse, FlagsDefaultAsThePanelStartsAndCanBeSetEitherWay)
{
    EXPECT_FALSE(parseOk({"open-tri-mesh", "a.off"})[0].options.flag("save-model-in-obj"));
    EXPECT_TRUE(parseOk({"open-tri-mesh", "--save-model-in-obj", "a.off"})[0].options.flag("save-model-in-obj"));
    // A later --no-<flag> overrides an earlier --<flag>, so the last one given wins.
    EXPECT_FALSE(parseOk({"open-tri-mesh", "--save-model-in-obj", "--no-save-model-in-obj", "a.off"})[0]
                     .options.flag("save-model-in-obj"));
}

TEST(BatchParse, DoubleDashEndsOptionsSoFilesMayLookLikeOptions)
{
    // After "--" nothing counts as an option, so "--odd.off" becomes a file.
    const auto steps = parseOk({"open-tri-mesh", "--", "--odd.off"});
    EXPECT_EQ(steps[0].files, (std::vector<std::string>{"--odd.off"}));
}

// name becomes the generated test name; mustMention is a substring the error text must contain.
struct UsageErrorCase {
    std::string name;
    std::vector<std::string> args;
    std::string mustMention;
};

class BatchUsageError : public testing::TestWithParam<UsageErrorCase> {};

TEST_P(BatchUsageError, IsRefusedWithAMessageNamingTheCulprit)
{
    std::vector<ParsedStep> steps;
    std::string error;
    // Every case must be refused, and the error must name the offending command, option or file,
    // or the phrase "no step" or "empty step".
    EXPECT_FALSE(ParseBatchSteps(GetParam().args, steps, error));
    EXPECT_NE(error.find(GetParam().mustMention), std::string::npos) << error;
}

// The name generator uses param.name, so every case needs a unique name made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchUsageError,
    testing::Values(UsageErrorCase{"NoStep", {}, "no step"},
                    UsageErrorCase{"UnknownCommand", {"explode", "a.off"}, "explode"},
                    UsageErrorCase{"UnknownOption", {"open-tri-mesh", "--frobnicate", "a.off"}, "--frobnicate"},
                    UsageErrorCase{"FlagWithValue", {"open-tri-mesh", "--save-model-in-obj=1", "a.off"},
                                   "--save-model-in-obj"},
                    UsageErrorCase{"MissingFiles", {"open-tri-mesh"}, "open-tri-mesh"},
                    UsageErrorCase{"MissingFile", {"save-model"}, "save-model"},
                    UsageErrorCase{"ExtraFile", {"save-model", "a.obj", "b.obj"}, "b.obj"},
                    UsageErrorCase{"FileForFilelessCommand", {"clear-all-models", "stray.off"}, "stray.off"},
                    UsageErrorCase{"TrailingColon", {"open-tri-mesh", "a.off", ":"}, "empty step"},
                    UsageErrorCase{"LeadingColon", {":", "navigate-forward"}, "empty step"},
                    // A bad later step stops everything, including the good first one.
                    UsageErrorCase{"BadLaterStep", {"open-tri-mesh", "a.off", ":", "navigate-sideways"},
                                   "navigate-sideways"}),
    [](const testing::TestParamInfo<UsageErrorCase>& info) { return info.param.name; });

TEST(BatchHelp, ListsEveryCommandWithItsOptions)
{
    std::ostringstream out, err;
    // --help returns kBatchOk, lists each command indented by two spaces together with each of its
    // options as --name, and writes nothing to standard error.
    EXPECT_EQ(RunBatchTool({"--help"}, out, err), kBatchOk);
    for (const BatchCommand& command : AllBatchCommands()) {
        EXPECT_NE(out.str().find("  " + command.name), std::string::npos) << command.name;
        for (const OptionSpec& option : command.options)
            EXPECT_NE(out.str().find("--" + option.name), std::string::npos) << option.name;
    }
    EXPECT_TRUE(err.str().empty());
}

}  // namespace
