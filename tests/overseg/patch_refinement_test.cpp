// The refinement of an over-segmentation: the patch table, the threshold
// (a patch of exactly the threshold's area is merged), the choice of the
// neighbour with the longest common border, patches with nowhere to go, and
// the relabelling.
#include "overseg/PatchRefinement.h"
#include "overseg/SegTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using segtest::build;

// A flat grid of nx by ny unit quads, quad (i, j) = triangles 2(j nx + i)
// and 2(j nx + i) + 1.
segtest::MeshShape grid(int nx, int ny)
{
    segtest::MeshShape m;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            m.positions.push_back({static_cast<float>(i), static_cast<float>(j), 0});
    auto v = [&](int i, int j) { return j * (nx + 1) + i; };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            m.triangles.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1)});
            m.triangles.push_back({v(i, j), v(i + 1, j + 1), v(i, j + 1)});
        }
    return m;
}

TEST(PatchTable, NeighboursAscendingAreasAndFaces)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::valleyRidgeStrip());
    const std::vector<int> labels{2, 2, 0, 0, 1, 1};
    const auto table = buildPatchTable(mesh, labels, 3);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].neighbours, (std::vector<int>{1, 2}));
    EXPECT_EQ(table[1].neighbours, (std::vector<int>{0}));
    EXPECT_EQ(table[2].neighbours, (std::vector<int>{0}));
    EXPECT_EQ(table[2].faces, (std::vector<int>{0, 1}));
    EXPECT_DOUBLE_EQ(table[2].area, 1.0);
    EXPECT_NEAR(table[0].area, std::sqrt(2.0), 1e-6);
    for (const PatchInfo& p : table)
        EXPECT_TRUE(p.active);
}

struct ThresholdCase {
    float threshold;
    int patchesLeft;
    std::vector<int> labels;
};

class SmallPatchThreshold : public ::testing::TestWithParam<ThresholdCase> {};

// Left quad of area 1, middle quad of area sqrt 2, right strip of area 2.
TEST_P(SmallPatchThreshold, AreaEqualToThresholdIsMerged)
{
    const ThresholdCase c = GetParam();
    Tri::CTriMesh mesh;
    build(mesh, segtest::strip({{0, 0}, {1, 0}, {2, 1}, {4, 1}}));
    std::vector<int> labels{0, 0, 1, 1, 2, 2};
    auto table = buildPatchTable(mesh, labels, 3);
    mergeSmallPatches(mesh, labels, table, c.threshold);
    EXPECT_EQ(labels, (std::vector<int>{0, 0, 1, 1, 2, 2})) << "the labels the table came from stay";
    EXPECT_EQ(relabelPatches(table, labels), c.patchesLeft);
    EXPECT_EQ(static_cast<int>(table.size()), c.patchesLeft);
    EXPECT_EQ(labels, c.labels);
}

INSTANTIATE_TEST_SUITE_P(
    Strip, SmallPatchThreshold,
    ::testing::Values(ThresholdCase{std::nextafter(1.0f, 0.0f), 3, {0, 0, 1, 1, 2, 2}},
                      ThresholdCase{1.0f, 2, {0, 0, 0, 0, 1, 1}},
                      // then the middle holds 2.41 and the right strip 2:
                      // it is merged only from a threshold of exactly 2 on
                      ThresholdCase{std::nextafter(2.0f, 0.0f), 2, {0, 0, 0, 0, 1, 1}},
                      ThresholdCase{2.0f, 1, {0, 0, 0, 0, 0, 0}}));

TEST(SmallPatchTarget, LongestBorderWinsOverListOrder)
{
    // Column 0 of a 3x2 grid is patch 0, quad (1,0) patch 1, the rest patch
    // 2. Patch 1 touches patch 0 with one triangle and patch 2 with two.
    Tri::CTriMesh mesh;
    build(mesh, grid(3, 2));
    std::vector<int> labels(12, 2);
    for (int t : {0, 1, 6, 7})
        labels[t] = 0;
    labels[2] = labels[3] = 1;
    auto table = buildPatchTable(mesh, labels, 3);
    ASSERT_EQ(table[1].neighbours, (std::vector<int>{0, 2}));
    mergeSmallPatches(mesh, labels, table, 1.0f);
    EXPECT_FALSE(table[1].active);
    EXPECT_EQ(table[2].faces.size(), 8u);
    EXPECT_DOUBLE_EQ(table[2].area, 4.0);
    EXPECT_EQ(relabelPatches(table, labels), 2);
    EXPECT_EQ(labels, (std::vector<int>{0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1}));
}

TEST(SmallPatchTarget, EqualBordersGoToTheFirstNeighbourWhichListsTheRest)
{
    // Patches 0 | 1 | 2 | 3 along a flat strip; patch 1 (smallest) touches
    // 0 and 2 with one triangle each, so it goes into 0, which then also
    // lists 2.
    Tri::CTriMesh mesh;
    build(mesh, segtest::strip({{0, 0}, {2, 0}, {2.5f, 0}, {4.5f, 0}, {7, 0}}));
    std::vector<int> labels{0, 0, 1, 1, 2, 2, 3, 3};
    auto table = buildPatchTable(mesh, labels, 4);
    mergeSmallPatches(mesh, labels, table, 0.5f);
    EXPECT_FALSE(table[1].active);
    EXPECT_EQ(table[0].neighbours, (std::vector<int>{1, 2}));
    EXPECT_EQ(table[2].neighbours, (std::vector<int>{1, 3})) << "other lists keep the absorbed patch";
    EXPECT_EQ(table[0].faces, (std::vector<int>{0, 1, 2, 3}));
}

TEST(SmallPatchTarget, PatchWithoutNeighbourStaysAndTheLoopEnds)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::twoTetrahedra());
    std::vector<int> labels{0, 0, 0, 0, 1, 1, 1, 1};
    auto table = buildPatchTable(mesh, labels, 2);
    mergeSmallPatches(mesh, labels, table, 1000.0f);
    EXPECT_EQ(relabelPatches(table, labels), 2);
    EXPECT_EQ(labels, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}));
}

}  // namespace
