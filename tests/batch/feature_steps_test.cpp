// The feature steps of plexo-batch: options and defaults as the panel
// starts (disabled widgets included), and a folder of models through the
// standard and patch features with the real executable.
#include "batch/BatchRunner.h"
#include "overseg/SegTestMeshes.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include <sys/wait.h>

namespace {

using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

// Checks the feature steps' option tables against the panel's start values and checks that combo
// options accept only their listed items. It then runs a folder of two models through standard and
// patch features with the executable. defaultsOf finds a step by name in AllBatchCommands, writes
// its file arity through the optional pointer, and maps each option name to its default. For a
// name that is not a step it records a non-fatal failure and returns an empty map, so the
// comparison that follows fails too. runBatch returns the exit status and hands back the console
// text.
std::map<std::string, std::string> defaultsOf(const std::string& name, FileArity* arity = nullptr)
{
    for (const BatchCommand& command : AllBatchCommands())
        if (command.name == name) {
            if (arity)
                *arity = command.arity;
            std::map<std::string, std::string> defaults;
            for (const OptionSpec& option : command.options)
                defaults[option.name] = option.defaultValue;
            return defaults;
        }
    ADD_FAILURE() << name << " is not a step";
    return {};
}

TEST(FeatureSteps, OptionsAndDefaultsAsThePanelStarts)
{
    const std::map<std::string, std::string> standard = {{"sdf", "0"}, {"gcurv", "0"}, {"agd", "0"}, {"sc", "0"},
                                                         {"cg", "0"},  {"ur", "0"},    {"ur-axis", "Y"}};
    const std::map<std::string, std::string> patch = {{"dim", "100"}, {"sdf", "0"}, {"lps", "0"},   {"gcurv", "0"},
                                                      {"agd", "0"},   {"sc", "0"},  {"cg", "0"},    {"ur", "0"},
                                                      {"graph", "0"}, {"mr", "0"}};
    // Any is a value neither step expects, so the checks after each call show that defaultsOf
    // really wrote the arity.
    FileArity arity = FileArity::Any;
    EXPECT_EQ(defaultsOf("calc-std-feature", &arity), standard);
    EXPECT_EQ(arity, FileArity::None);
    EXPECT_EQ(defaultsOf("calc-ptch-feature", &arity), patch);
    EXPECT_EQ(arity, FileArity::None);
    // auto-calc carries its two switches plus every standard option under "std-" and every patch
    // option under "ptch-", with the same defaults. For example, ur-axis becomes std-ur-axis with
    // Y.
    std::map<std::string, std::string> both = {{"std", "0"}, {"patch-based", "0"}};
    for (const auto& [name, value] : standard)
        both["std-" + name] = value;
    for (const auto& [name, value] : patch)
        both["ptch-" + name] = value;
    EXPECT_EQ(defaultsOf("auto-calc"), both);
    EXPECT_EQ(defaultsOf("tri-load", &arity), (std::map<std::string, std::string>{{"norm", "1"}}));
    EXPECT_EQ(arity, FileArity::One);
    EXPECT_EQ(defaultsOf("vrt-load", &arity), (std::map<std::string, std::string>{{"norm-style", "Mean"}}));
    EXPECT_EQ(arity, FileArity::One);
}

TEST(FeatureSteps, ComboOptionsTakeOnlyTheirItems)
{
    std::vector<ParsedStep> steps;
    std::string error;
    // A bare "--sdf" sets a flag, and "--ur-axis=Z" picks an item from the combo.
    EXPECT_TRUE(ParseBatchSteps({"calc-std-feature", "--ur", "--ur-axis=Z", "--sdf"}, steps, error)) << error;
    EXPECT_EQ(steps[0].options.value("ur-axis"), "Z");
    EXPECT_TRUE(steps[0].options.flag("sdf"));
    // W is not among ur-axis's items and Median is not among norm-style's, so parsing fails. Log
    // is an item, so the last call passes.
    EXPECT_FALSE(ParseBatchSteps({"calc-std-feature", "--ur-axis=W"}, steps, error));
    EXPECT_FALSE(ParseBatchSteps({"vrt-load", "--norm-style=Median", "a.mincurv"}, steps, error));
    EXPECT_TRUE(ParseBatchSteps({"vrt-load", "--norm-style=Log", "a.mincurv"}, steps, error)) << error;
}

int runBatch(const TempDir& dir, const std::string& args, std::string& out)
{
    const std::string outFile = dir.file("stdout.txt");
    const std::string command = "cd '" + dir.path().string() + "' && '" PLEXO_BATCH_EXE "' " + args + " >'" +
                                outFile + "' 2>'" + dir.file("stderr.txt") + "'";
    const int raw = std::system(command.c_str());
    // The output file is read whatever the status, so failing runs can still be checked for their
    // message.
    out = readText(outFile);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(FeatureStepsEndToEnd, StandardThenPatchFeaturesForAFolder)
{
    TempDir dir;
    writeText(dir.file("chair.off"), segtest::offText(segtest::strip({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}})));
    // Two patches, 0 and 1, over eight entries, which matches the eight values in chair.cg.txt.
    writeText(dir.file("chair_2.txt"), "0 0 0 0 1 1 1 1\n");
    writeText(dir.file("cup.off"), segtest::offText(segtest::cube()));
    writeText(dir.file("cup_3.txt"), "0 0 0 0 1 1 1 1 2 2 2 2\n");
    writeText(dir.file("chair.cg.txt"), "1 2 3 4 5 6 7 8\n");
    writeText(dir.file("cup.cg.txt"), "1 2 3 4 5 6 7 8 9 10 11 12\n");

    std::string out;
    const int status = runBatch(dir,
                                "load-model-with-patch chair_2.txt cup_3.txt"
                                " : auto-calc --std --patch-based --std-agd --std-sc --ptch-agd --ptch-cg --ptch-dim=4"
                                " : tri-load cup.agd.txt",
                                out);
    EXPECT_EQ(status, 0) << readText(dir.file("stderr.txt")) << out;
    for (const char* name : {"chair.agd.txt", "chair_stdsc_30.txt", "cup.agd.txt", "cup_stdsc_30.txt",
                             "chair_2_logagd_4.txt", "cup_3_logagd_4.txt", "chair_2_cg_4.txt", "cup_3_cg_4.txt"})
        EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name << "\n" << out;
    // Eight numbers: two patches times the dimension 4. The middle four zeros all belong to the
    // second half of patch 0 and the first half of patch 1.
    EXPECT_EQ(readText(dir.file("chair_2_cg_4.txt")),
              "2.000000 2.000000 0.000000 0.000000 0.000000 0.000000 2.000000 2.000000");
    // The summary counts both models, once for the standard pass and once for the patch pass.
    EXPECT_NE(out.find("   Std. = 2, Ptch. = 2\n"), std::string::npos) << out;
}

TEST(FeatureStepsEndToEnd, NothingToWorkOnOrAWrongFileExitsWithOne)
{
    TempDir dir;
    std::string out;
    // With no model loaded, the step prints why and exits 1 instead of writing nothing silently.
    EXPECT_EQ(runBatch(dir, "calc-std-feature --agd", out), 1);
    EXPECT_NE(out.find("no model is loaded; nothing calculated!"), std::string::npos) << out;
    writeText(dir.file("cup.off"), segtest::offText(segtest::cube()));
    writeText(dir.file("short.txt"), "1 2 3\n");
    // short.txt holds only three values, too few for the cube mesh, so tri-load fails.
    EXPECT_EQ(runBatch(dir, "open-tri-mesh cup.off : tri-load short.txt", out), 1);
    EXPECT_NE(out.find("Load Features FAIL!"), std::string::npos) << out;
}

}  // namespace
