// COverSeg: the driver's contract (counts below 1, option values), K = F,
// label smoothing with its gaps and open boundaries, refinement, and the
// over-segmentation file.
#include "overseg/LabelSmoothing.h"
#include "overseg/OverSeg.h"
#include "overseg/SegTestMeshes.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using segtest::build;

TEST(OverSeg, CountBelowOneLeavesEverythingUntouched)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::cube());
    COverSeg overSeg(&mesh);
    for (int requested : {0, -3}) {
        int count = requested;
        std::vector<int> labels{7, 7};
        overSeg.compute(count, labels);
        EXPECT_EQ(count, requested);
        EXPECT_EQ(labels, (std::vector<int>{7, 7}));
    }
}

TEST(OverSeg, OnlyTheThreeBoundaryOptionsAreAccepted)
{
    Tri::CTriMesh mesh;
    COverSeg overSeg(&mesh);
    EXPECT_EQ(overSeg.nBoundaryOption, 1);
    overSeg.setBoundaryOption(-1);
    EXPECT_EQ(overSeg.nBoundaryOption, -1);
    overSeg.setBoundaryOption(2);
    EXPECT_EQ(overSeg.nBoundaryOption, -1);
    overSeg.setBoundaryOption(0);
    EXPECT_EQ(overSeg.nBoundaryOption, 0);
}

TEST(OverSeg, TriangleCountKeepsOwnLabelsWhenNoNeighboursAgree)
{
    // On the cube no two neighbours of any triangle share a label at the
    // start, so smoothing changes nothing and labels follow triangle order.
    Tri::CTriMesh mesh;
    build(mesh, segtest::cube());
    COverSeg overSeg(&mesh);
    int count = 12;
    std::vector<int> labels;
    overSeg.compute(count, labels);
    EXPECT_EQ(count, 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(labels[i], i);
}

TEST(OverSeg, RequestAboveTriangleCountIsClamped)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::cube());
    COverSeg overSeg(&mesh);
    int count = 50;
    std::vector<int> labels;
    overSeg.compute(count, labels);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(labels.size(), 12u);
}

TEST(OverSeg, SeveralPiecesReportTheCountReached)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::twoTetrahedra());
    COverSeg overSeg(&mesh);
    int count = 1;
    std::vector<int> labels;
    overSeg.compute(count, labels);
    EXPECT_EQ(count, 2);
    EXPECT_NE(labels[0], labels[4]);
}

struct SmoothCase {
    const char* name;
    segtest::MeshShape shape;
    std::vector<int> before;
    std::vector<int> after;
};

class Smoothing : public ::testing::TestWithParam<SmoothCase> {};

TEST_P(Smoothing, MajorityOfEdgeNeighbours)
{
    const SmoothCase& c = GetParam();
    Tri::CTriMesh mesh;
    build(mesh, c.shape);
    std::vector<int> labels = c.before;
    smoothLabels(mesh, labels, 10);
    EXPECT_EQ(labels, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, Smoothing,
    ::testing::Values(
        // The lone label 1 is outvoted: label 1 leaves a gap.
        SmoothCase{"TetrahedronLoneLabel", segtest::tetrahedron(), {0, 0, 0, 1}, {0, 0, 0, 0}},
        // Triangles 1 and 4 of a strip have two open edges: the missing
        // neighbours never vote together, so they keep their labels;
        // triangle 2's two neighbours agree.
        SmoothCase{"OpenStrip", segtest::strip({{0, 0}, {1, 0}, {2, 0}, {3, 0}}), {0, 5, 1, 0, 9, 0},
                   {0, 5, 0, 0, 9, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverSeg, SmoothingMayLeaveGapsWhileTheCountStays)
{
    // Two clusters on a tetrahedron: the one-triangle cluster is outvoted
    // by its three neighbours, yet the reported count stays 2.
    Tri::CTriMesh mesh;
    build(mesh, segtest::tetrahedron());
    COverSeg overSeg(&mesh);
    int count = 2;
    std::vector<int> labels;
    overSeg.compute(count, labels);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::set<int>(labels.begin(), labels.end()).size(), 1u);
}

TEST(OverSeg, RefinementAbsorbsTinyPatches)
{
    // Three flat quads, the middle one 0.001 wide: with every triangle its
    // own patch, the two tiny triangles fall below 0.3 % of the area.
    Tri::CTriMesh mesh;
    build(mesh, segtest::strip({{0, 0}, {1, 0}, {1.001f, 0}, {3, 0}}));
    COverSeg overSeg(&mesh);
    overSeg.setBoundaryOption(0);
    overSeg.setRefine(true);
    int count = 6;
    std::vector<int> labels;
    testing::internal::CaptureStdout();
    overSeg.compute(count, labels);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "refine\n");
    EXPECT_EQ(count, 4);
    EXPECT_EQ(overSeg.vPatches.size(), 4u);
    for (int l : labels) {
        EXPECT_GE(l, 0);
        EXPECT_LT(l, 4);
    }
}

TEST(OverSeg, SaveResultWritesOneLinePerTriangle)
{
    testsupport::TempDir dir;
    Tri::CTriMesh mesh;
    build(mesh, segtest::valleyRidgeStrip());
    COverSeg overSeg(&mesh);
    int count = 3;
    std::vector<int> labels;
    overSeg.compute(count, labels);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(overSeg.saveResult(dir.file("strip_3.txt")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " * Save Over-Seg result...finished!\n");
    EXPECT_EQ(testsupport::readText(dir.file("strip_3.txt")), "1\n1\n2\n2\n0\n0\n");

    const std::string unwritable = dir.file("missing-folder/strip_3.txt");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(overSeg.saveResult(unwritable));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " * Save Over-Seg result...\n  $$ ERROR: Fail to write file " + unwritable + "!\n");
}

}  // namespace
