// The feature-alignment steps of plexo-batch: their names and arguments, and
// value files of several models loaded, aligned and saved by the real
// executable.
#include "support/BatchRun.h"
#include "batch/BatchRunner.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

// Each alignment step must be registered under its name with the expected file arity and with no
// options at all.
TEST(AlignSteps, NamesAndArguments)
{
    const struct {
        const char* name;
        FileArity arity;
    } expected[] = {{"feature-load", FileArity::OneOrMore},
                    {"feature-align", FileArity::None},
                    {"feature-save", FileArity::One}};
    for (const auto& e : expected) {
        const BatchCommand* found = nullptr;
        // A plain linear scan; found stays null when no command has that name, and the assertion
        // then fails.
        for (const BatchCommand& command : AllBatchCommands())
            if (command.name == e.name)
                found = &command;
        ASSERT_NE(found, nullptr) << e.name;
        EXPECT_EQ(found->arity, e.arity) << e.name;
        EXPECT_TRUE(found->options.empty()) << e.name;
    }
}

using testsupport::runBatch;

TEST(AlignStepsEndToEnd, ValueFilesAreAlignedAndSavedWithThePrefix)
{
    TempDir dir;
    writeText(dir.file("cow.agd.txt"), "0\n0.5\n1\n0.5\n");
    writeText(dir.file("bull.agd.txt"), "2\n3\n4\n3\n");
    // The two loads, the align and the save are four steps separated by colons, all run on one
    // model list.
    const auto run =
        runBatch(dir, "feature-load cow.agd.txt : feature-load bull.agd.txt : feature-align : feature-save out");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("  * Load features ... finished! data.size = 4\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("delta = 0, 0, \n"), std::string::npos) << run.out;
    // Both models come out with cow's values, printed with six decimals, in files named from the
    // prefix plus the model's index.
    EXPECT_EQ(readText(dir.file("out_0.txt")), "0.000000\n0.500000\n1.000000\n0.500000\n");
    EXPECT_EQ(readText(dir.file("out_1.txt")), "0.000000\n0.500000\n1.000000\n0.500000\n");
}

TEST(AlignStepsEndToEnd, SavingBeforeAligningFailsAndWritesNothing)
{
    TempDir dir;
    writeText(dir.file("cow.agd.txt"), "0\n0.5\n1\n");
    const auto run = runBatch(dir, "feature-load cow.agd.txt : feature-save out");
    // Saving without a prior feature-align must exit with status 1, write no file and name the
    // failing step on standard error.
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out_0.txt")));
    EXPECT_NE(run.err.find("feature-save"), std::string::npos);
}

}  // namespace
