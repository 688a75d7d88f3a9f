// The refine-boundary step of plexo-batch, run by the real executable: a
// segmentation one ring of triangles off a crease comes back on the crease.
#include "batch/BatchRunner.h"
#include "overseg/SegTestMeshes.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

int runBatch(const TempDir& dir, const std::string& args, std::string& out)
{
    const std::string outFile = dir.file("stdout.txt");
    const std::string command = "cd '" + dir.path().string() + "' && '" PLEXO_BATCH_EXE "' " + args + " >'" +
                                outFile + "' 2>'" + dir.file("stderr.txt") + "'";
    const int raw = std::system(command.c_str());
    out = readText(outFile);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(RefineSteps, IsAPanelButtonWithoutOptions)
{
    const BatchCommand* found = nullptr;
    for (const BatchCommand& command : AllBatchCommands())
        if (command.name == "refine-boundary")
            found = &command;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->guiCommand, "Co-Seg > RefineBoundary");
    EXPECT_TRUE(found->options.empty());
    EXPECT_EQ(found->arity, FileArity::None);
}

TEST(RefineSteps, BorderOffTheEquatorEndsOnIt)
{
    const int k = 6;
    const segtest::MeshShape shape = segtest::subdividedOctahedron(k);
    std::string segText, expected;
    for (const auto& t : shape.triangles) {
        const float z = (shape.positions[t[0]].z + shape.positions[t[1]].z + shape.positions[t[2]].z) / 3.0f;
        segText += z > -1.0f / k ? "3\n" : "8\n";
        expected += z > 0 ? "3\n" : "8\n";
    }
    TempDir dir;
    writeText(dir.file("octa.off"), segtest::offText(shape));
    writeText(dir.file("octa_ring.seg"), segText);
    std::string out;
    EXPECT_EQ(runBatch(dir, "load-tri-seg octa_ring.seg : refine-boundary : save-tri-seg octa_refined.seg", out), 0)
        << readText(dir.file("stderr.txt"));
    EXPECT_NE(out.find("0 1 \npatch pair = 0 1\nfuzzy region\nFlow = "), std::string::npos) << out;
    EXPECT_EQ(readText(dir.file("octa_refined.seg")), expected);
}

TEST(RefineSteps, NoModelFailsTheStep)
{
    TempDir dir;
    std::string out;
    EXPECT_EQ(runBatch(dir, "refine-boundary", out), 1);
    EXPECT_NE(out.find("no model loaded"), std::string::npos) << out;
}

}  // namespace
