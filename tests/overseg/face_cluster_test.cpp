// CFaceCluster: crease weights under the three boundary options, the merge
// order with its tie rule, and the counts it reaches on open meshes, several
// pieces and requested counts at or above the triangle count.
#include "overseg/FaceCluster.h"
#include "overseg/SegTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using segtest::build;

// The edge whose two triangles are t0 and t1 (either order).
int edgeBetween(const Tri::CTriMesh& mesh, int t0, int t1)
{
    for (int i = 0; i < mesh.m_nEdges; ++i) {
        const Tri::CEdge& e = mesh.m_pEdges[i];
        if ((e.m_tIdx[0] == t0 && e.m_tIdx[1] == t1) || (e.m_tIdx[0] == t1 && e.m_tIdx[1] == t0))
            return i;
    }
    return -1;
}

// The edge joining some triangle of quad `q` to some triangle of quad `r`
// in a strip.
int edgeBetweenQuads(const Tri::CTriMesh& mesh, int q, int r)
{
    for (int a : {2 * q, 2 * q + 1})
        for (int b : {2 * r, 2 * r + 1})
            if (int e = edgeBetween(mesh, a, b); e >= 0)
                return e;
    return -1;
}

const float kSharpest = 1.0f - 0.9f;  // weight of the sharpest crease

struct CreaseCase {
    int option;
    float concaveWeight;
    float convexWeight;
};

class CreaseWeights : public ::testing::TestWithParam<CreaseCase> {};

TEST_P(CreaseWeights, OptionKeepsOnlyItsCreases)
{
    const CreaseCase c = GetParam();
    Tri::CTriMesh mesh;
    build(mesh, segtest::valleyRidgeStrip());
    CFaceCluster cluster(&mesh);
    cluster.setBoundaryOption(c.option);
    cluster.calcEdgeWeights();
    const auto& w = cluster.edgeWeights();
    EXPECT_FLOAT_EQ(w[edgeBetweenQuads(mesh, 0, 1)], c.concaveWeight);
    EXPECT_FLOAT_EQ(w[edgeBetweenQuads(mesh, 1, 2)], c.convexWeight);
    // The flat quads' normals are exact; the rising quad's two normals agree
    // only to single precision, and the small angle left counts (θ^0.33).
    EXPECT_FLOAT_EQ(w[edgeBetween(mesh, 0, 1)], 1.0f);
    EXPECT_FLOAT_EQ(w[edgeBetween(mesh, 4, 5)], 1.0f);
    EXPECT_GT(w[edgeBetween(mesh, 2, 3)], 0.9f);
}

INSTANTIATE_TEST_SUITE_P(ValleyThenRidge, CreaseWeights,
                         ::testing::Values(CreaseCase{0, kSharpest, kSharpest}, CreaseCase{1, kSharpest, 1.0f},
                                           CreaseCase{-1, 1.0f, kSharpest}));

TEST(CreaseWeights, CubeUnderConcaveOnlyIsFlatEverywhere)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::cube());
    for (int option : {1, 0}) {
        CFaceCluster cluster(&mesh);
        cluster.setBoundaryOption(option);
        cluster.calcEdgeWeights();
        int creases = 0;
        for (float w : cluster.edgeWeights()) {
            if (option == 1) {
                EXPECT_FLOAT_EQ(w, 1.0f);
            } else if (w != 1.0f) {
                EXPECT_FLOAT_EQ(w, kSharpest);
                ++creases;
            }
        }
        if (option == 0) {
            EXPECT_EQ(creases, 12);
        }
    }
}

TEST(CreaseWeights, LargestAngleIsTakenBeforeTheFilter)
{
    // A gentle valley (0.3 rad) followed by a sharp ridge (1.2 rad, counted
    // as 1 rad). With only concave creases kept, the valley is still scaled
    // by the ridge's angle instead of becoming the sharpest crease.
    const float up = 0.3f, down = 0.9f;
    const float x2 = 1 + std::cos(up), z2 = std::sin(up);
    Tri::CTriMesh mesh;
    build(mesh, segtest::strip({{0, 0}, {1, 0}, {x2, z2}, {x2 + std::cos(down), z2 - std::sin(down)}}));
    CFaceCluster cluster(&mesh);
    cluster.setBoundaryOption(1);
    cluster.calcEdgeWeights();
    EXPECT_NEAR(cluster.edgeWeights()[edgeBetweenQuads(mesh, 0, 1)], 1.0f - 0.9f * std::pow(0.3f, 0.33f), 2e-3f);
    EXPECT_FLOAT_EQ(cluster.edgeWeights()[edgeBetweenQuads(mesh, 1, 2)], 1.0f);
}

TEST(CreaseWeights, FlatSheetHasNoCreaseAndNoNaN)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::strip({{0, 0}, {1, 0}, {2, 0}}));
    CFaceCluster cluster(&mesh);
    cluster.setBoundaryOption(0);
    cluster.calcEdgeWeights();
    for (float w : cluster.edgeWeights())
        EXPECT_FLOAT_EQ(w, 1.0f);
}

TEST(MergeCost, SinglePrecisionSumOfInverseAreas)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::cube());
    CFaceCluster cluster(&mesh);
    EXPECT_FLOAT_EQ(static_cast<float>(cluster.mergeCost(0.5, 0.25, 0.5)), 3.0f);
    EXPECT_EQ(cluster.mergeCost(0.1, 0.3, 0.7), static_cast<double>(0.1f / 0.3f + 0.1f / 0.7f));
}

struct OrderCase {
    int option;
    int count;
    std::vector<int> labels;
};

class MergeOrder : public ::testing::TestWithParam<OrderCase> {};

// On the valley-ridge strip the two flat quads have exactly equal costs
// everywhere: the candidate with the larger first cluster id goes first, so
// the right-hand quad becomes the first merged cluster (label 0 when every
// triangle is merged). With both creases equally sharp the tie between
// "left + middle" and "middle + right" goes to the larger id (the left quad,
// merged second).
TEST_P(MergeOrder, LabelsFollowCreationOrder)
{
    const OrderCase c = GetParam();
    Tri::CTriMesh mesh;
    build(mesh, segtest::valleyRidgeStrip());
    CFaceCluster cluster(&mesh);
    cluster.setBoundaryOption(c.option);
    std::vector<int> labels;
    EXPECT_EQ(cluster.run(c.count, labels), c.count);
    EXPECT_EQ(labels, c.labels);
}

INSTANTIATE_TEST_SUITE_P(
    ValleyThenRidge, MergeOrder,
    ::testing::Values(OrderCase{0, 3, {1, 1, 2, 2, 0, 0}}, OrderCase{1, 3, {1, 1, 2, 2, 0, 0}},
                      OrderCase{-1, 3, {1, 1, 2, 2, 0, 0}}, OrderCase{1, 2, {0, 0, 1, 1, 1, 1}},
                      OrderCase{-1, 2, {1, 1, 1, 1, 0, 0}}, OrderCase{0, 2, {1, 1, 1, 1, 0, 0}},
                      OrderCase{0, 1, {0, 0, 0, 0, 0, 0}}));

TEST(MergeOrder, UnmergedTrianglesAreLabelledFirstInTriangleOrder)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::valleyRidgeStrip());
    CFaceCluster cluster(&mesh);
    std::vector<int> labels;
    // One merge: the right-hand quad's diagonal (tie won by the larger id).
    EXPECT_EQ(cluster.run(5, labels), 5);
    EXPECT_EQ(labels, (std::vector<int>{0, 1, 2, 3, 4, 4}));
}

struct CountCase {
    const char* name;
    segtest::MeshShape shape;
    int requested;
    int reached;
};

class ClusterCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ClusterCount, StopsAtWhatTheMeshAllows)
{
    const CountCase& c = GetParam();
    Tri::CTriMesh mesh;
    build(mesh, c.shape);
    CFaceCluster cluster(&mesh);
    cluster.setBoundaryOption(0);
    std::vector<int> labels;
    EXPECT_EQ(cluster.run(c.requested, labels), c.reached);
    ASSERT_EQ(static_cast<int>(labels.size()), mesh.m_nTriangles);
    for (int l : labels) {
        EXPECT_GE(l, 0);
        EXPECT_LT(l, c.reached);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, ClusterCount,
    ::testing::Values(CountCase{"CubeAtTriangleCount", segtest::cube(), 12, 12},
                      CountCase{"CubeAboveTriangleCount", segtest::cube(), 100, 12},
                      CountCase{"CubeToOne", segtest::cube(), 1, 1},
                      CountCase{"OpenStripToOne", segtest::valleyRidgeStrip(), 1, 1},
                      CountCase{"TwoPiecesToOne", segtest::twoTetrahedra(), 1, 2},
                      CountCase{"TwoPiecesToTwo", segtest::twoTetrahedra(), 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClusterCount, TriangleCountKeepsEveryTriangleInOrder)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::cube());
    CFaceCluster cluster(&mesh);
    std::vector<int> labels;
    cluster.run(12, labels);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(labels[i], i);
}

TEST(ClusterCount, SeparatePiecesKeepTheirOwnClusters)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::twoTetrahedra());
    CFaceCluster cluster(&mesh);
    std::vector<int> labels;
    ASSERT_EQ(cluster.run(1, labels), 2);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(labels[i], labels[0]);
        EXPECT_EQ(labels[4 + i], labels[4]);
    }
    EXPECT_NE(labels[0], labels[4]);
}

}  // namespace
