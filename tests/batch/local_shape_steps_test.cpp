// The axis steps of plexo-batch: options and defaults as the panel starts,
// and the real executable editing a model that is then saved.
#include "batch/BatchRunner.h"
#include "overseg/SegTestMeshes.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <map>

#include <sys/wait.h>

namespace {

using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

// Checks the option tables of change-axis and change-orient, then edits a stretched box with the
// executable and reads the saved OBJ back. findStep returns the step with the given name, or
// nullptr so the caller can stop with ASSERT_NE. runBatch runs the executable in the folder with
// console output in stdout.txt and hands that text back with the exit status.
const BatchCommand* findStep(const std::string& name)
{
    for (const BatchCommand& command : AllBatchCommands())
        if (command.name == name)
            return &command;
    return nullptr;
}

TEST(LocalShapeSteps, OptionsAndDefaultsAsThePanelStarts)
{
    const BatchCommand* axis = findStep("change-axis");
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->arity, FileArity::None);
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::vector<std::string>> items;
    for (const OptionSpec& option : axis->options) {
        defaults[option.name] = option.defaultValue;
        // The item lists are kept to check their order. "from" starts at X, while "to" and
        // "direction-axis" start at Y.
        items[option.name] = option.allowedValues;
    }
    EXPECT_EQ(defaults, (std::map<std::string, std::string>{{"change-axis", "0"},
                                                            {"from", "X"},
                                                            {"to", "Y"},
                                                            {"change-direction", "0"},
                                                            {"direction-axis", "Y"}}));
    EXPECT_EQ(items["from"], (std::vector<std::string>{"X", "Y", "Z"}));
    EXPECT_EQ(items["to"], (std::vector<std::string>{"Y", "Z", "X"}));
    EXPECT_EQ(items["direction-axis"], (std::vector<std::string>{"Y", "Z", "X"}));

    const BatchCommand* orient = findStep("change-orient");
    ASSERT_NE(orient, nullptr);
    EXPECT_TRUE(orient->options.empty());
    EXPECT_EQ(orient->arity, FileArity::None);
}

int runBatch(const TempDir& dir, const std::string& args, std::string& out)
{
    const std::string outFile = dir.file("stdout.txt");
    const std::string command = "cd '" + dir.path().string() + "' && '" PLEXO_BATCH_EXE "' " + args + " >'" +
                                outFile + "' 2>'" + dir.file("stderr.txt") + "'";
    const int raw = std::system(command.c_str());
    out = readText(outFile);
    // A run killed by a signal gives -1, which matches neither 0 nor 1.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(LocalShapeStepsEndToEnd, EditsReachTheSavedModel)
{
    TempDir dir;
    // A box 2 x 1 x 1 along x, so that the normalised corners are easy to read.
    segtest::MeshShape box = segtest::cube();
    // Doubling x makes one side twice the others, so after the axis change the long side can be
    // found by its size.
    for (Vector3& p : box.positions)
        p.x *= 2.0f;
    writeText(dir.file("box.off"), segtest::offText(box));
    std::string out;
    const int status = runBatch(dir,
                                "open-tri-mesh box.off : change-axis --change-axis --from=X --to=Z"
                                " --change-direction --direction-axis=Y : change-orient : save-model edited.obj",
                                out);
    EXPECT_EQ(status, 0) << readText(dir.file("stderr.txt"));
    // The step prints axis indices: X is 0, Z is 2, and the direction axis Y is 1.
    EXPECT_NE(out.find("  fromAxis = 0, toAxis = 2\n  Axis = 1\n"), std::string::npos) << out;
    const std::string saved = readText(dir.file("edited.obj"));
    // The long side now runs along z; vertex 1 (2, 0, 0) -> (x, -y, z) = (0, 0, 2) before normalising.
    float x = 0, y = 0, z = 0;
    // The search restarts one past the first "v ", so this finds the second vertex line, vertex 1.
    const std::size_t second = saved.find("v ", saved.find("v ") + 1);
    ASSERT_NE(second, std::string::npos) << saved;
    ASSERT_EQ(std::sscanf(saved.c_str() + second, "v %f %f %f", &x, &y, &z), 3) << saved;
    // After normalising, z must dominate x, which shows that the long side moved from x to z.
    EXPECT_GT(z, 0.5f);
    EXPECT_LT(std::fabs(x), z);
    // The first triangle's corners 1 and 2 are swapped: "0 2 1" became "0 1 2".
    EXPECT_NE(saved.find("f 1 2 3\n"), std::string::npos) << saved;

    // Nothing to edit: the step fails.
    EXPECT_EQ(runBatch(dir, "change-orient", out), 1);
    // The failure message is the whole console output, with nothing printed before it.
    EXPECT_EQ(out, "  $$ ERROR: no model is loaded; nothing changed!\n");
}

}  // namespace
