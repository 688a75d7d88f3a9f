// The minimal rule graph of adjacent patches, worked out by hand on a strip
// of four patches, and the inputs it refuses.
#include "coseg/CoSeg.h"
#include "overseg/SegTestMeshes.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

class MinimalRule : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Five columns of two vertices (x = 0..4); quad i (triangles 2i,
        // 2i+1) is patch i, so patches i and i+1 meet at the edge x = i+1.
        segtest::build(mesh, segtest::strip({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
        mesh.m_fileName = "strip";
        segtest::setLabels(mesh, {0, 0, 1, 1, 2, 2, 3, 3});
        mesh.m_nPatches = 4;
    }
    int run(std::vector<float> values, std::string& console)
    {
        CaptureStdout();
        const int ok = coSeg.calcMinimalRuleGraph(&mesh, values, dir.file("strip_4.mr"));
        console = GetCapturedStdout();
        return ok;
    }
    testsupport::TempDir dir;
    Tri::CTriMesh mesh;
    CCoSeg coSeg;
};

TEST_F(MinimalRule, WeightsOfAFourPatchStripByHand)
{
    // Values +-c at x = c: mean 0, sigma = sqrt(2 (1 + 4 + 9) / 10) = sqrt(2.8).
    // Boundary x = c: (|c| + |-c|) / sigma / 1 edge * 0.5 = c / sigma, so the
    // three pairs have c = 1, 2, 3 and scale to 0, 0.5, 1.
    std::string console;
    EXPECT_EQ(run({0, 0, 1, -1, 2, -2, 3, -3, 0, 0}, console), 1);
    EXPECT_EQ(console, "10\n");
    EXPECT_EQ(testsupport::readText(dir.file("strip_4.mr")), "0 1 0.000000\n1 2 0.500000\n2 3 1.000000\n");
}

TEST_F(MinimalRule, ASinglePairOrEqualPairsGetWeightZero)
{
    segtest::setLabels(mesh, {0, 0, 0, 0, 1, 1, 1, 1});
    mesh.m_nPatches = 2;
    std::string console;
    EXPECT_EQ(run({0, 0, 1, -1, 2, -2, 3, -3, 0, 0}, console), 1);
    EXPECT_EQ(testsupport::readText(dir.file("strip_4.mr")), "0 1 0.000000\n");
}

TEST_F(MinimalRule, RefusesShortListsAndStrayLabelsWithoutAFile)
{
    std::string console;
    EXPECT_EQ(run(std::vector<float>(9, 1.0f), console), 0);
    EXPECT_NE(console.find("strip: 9 vertex values for 10 vertices"), std::string::npos) << console;
    EXPECT_FALSE(std::filesystem::exists(dir.file("strip_4.mr")));

    mesh.m_pTriangles[3].m_label = 4;
    EXPECT_EQ(run(std::vector<float>(10, 1.0f), console), 0);
    EXPECT_NE(console.find("strip: triangle 3 carries label 4, outside its 4 patches"), std::string::npos) << console;
    mesh.m_pTriangles[3].m_label = -1;
    EXPECT_EQ(run(std::vector<float>(10, 1.0f), console), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("strip_4.mr")));
}

}  // namespace
