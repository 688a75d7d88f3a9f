// CBoundaryRefiner: regions (shared labels, label -1 like any other), the pair
// graphs (capacities on flat and creased ground, seeds), the cuts (borders
// moving onto creases, ties going to the first centre's region) and the
// console lines.
#include "coseg/BoundaryRefiner.h"
#include "coseg/GeodesicDist.h"
#include "overseg/SegTestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using segtest::build;
using segtest::labelsOf;
using segtest::setLabels;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// A straight strip of `quads` unit quads (triangles 2q, 2q+1).
segtest::MeshShape flatStrip(int quads)
{
    std::vector<std::pair<float, float>> profile;
    for (int q = 0; q <= quads; ++q)
        profile.push_back({float(q), 0.0f});
    return segtest::strip(profile);
}

// Labels per quad, two triangles each.
std::vector<int> perQuad(const std::vector<int>& quadLabels)
{
    std::vector<int> labels;
    for (int l : quadLabels) {
        labels.push_back(l);
        labels.push_back(l);
    }
    return labels;
}

// Runs the refiner with the console captured.
std::string refine(Tri::CTriMesh& mesh, CBoundaryRefiner* refiner = nullptr)
{
    CBoundaryRefiner own(&mesh);
    CBoundaryRefiner& r = refiner ? *refiner : own;
    CaptureStdout();
    const bool ok = r.run();
    const std::string out = GetCapturedStdout();
    EXPECT_TRUE(ok);
    return out;
}

TEST(BoundaryRefiner, RegionsAreConnectedPiecesOfOneLabelInTriangleOrder)
{
    Tri::CTriMesh mesh;
    build(mesh, flatStrip(6));
    setLabels(mesh, perQuad({4, 4, 1, 4, -1, 7}));
    CBoundaryRefiner refiner(&mesh);
    refiner.buildRegions();
    // The two pieces of label 4 are two regions; the unlabelled quad (-1) is
    // a region like any other.
    EXPECT_EQ(refiner.vnRegion, perQuad({0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(refiner.vnRegionLabel, (std::vector<int>{4, 1, 4, -1, 7}));
    EXPECT_EQ(refiner.neighbourPairs(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
}

TEST(BoundaryRefiner, SingleRegionChangesNothing)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::cube());
    setLabels(mesh, std::vector<int>(12, 3));
    EXPECT_EQ(refine(mesh), "0 \n");
    EXPECT_EQ(labelsOf(mesh), std::vector<int>(12, 3));
}

TEST(BoundaryRefiner, PrintsRegionsThenOneBlockPerPair)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::cube());
    // Bottom and top (0-3) against the four sides (4-11): one pair.
    setLabels(mesh, {0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2});
    const std::string out = refine(mesh);
    EXPECT_EQ(out.substr(0, 7), "0 1 2 \n");
    EXPECT_NE(out.find("patch pair = 0 2\nfuzzy region\nFlow = "), std::string::npos) << out;
    EXPECT_NE(out.find("patch pair = 1 2\nfuzzy region\nFlow = "), std::string::npos) << out;
    EXPECT_EQ(out.find("patch pair = 0 1"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
}

// The border one ring of triangles below the equator of an octahedron moves
// onto the equator, a closed crease.
TEST(BoundaryRefiner, BorderOffACreaseEndsOnTheCrease)
{
    const int k = 6;
    Tri::CTriMesh mesh;
    build(mesh, segtest::subdividedOctahedron(k));
    std::vector<int> labels, expected;
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const float z = mesh.m_pTriangles[t].m_center.z;
        expected.push_back(z > 0 ? 5 : 9);
        labels.push_back(z > -1.0f / k ? 5 : 9);  // the upper half and the first ring below
    }
    ASSERT_NE(labels, expected);
    setLabels(mesh, labels);
    refine(mesh);
    EXPECT_EQ(labelsOf(mesh), expected);
    // The other way round too: a ring above the equator goes back down.
    for (int t = 0; t < mesh.m_nTriangles; ++t)
        labels[t] = mesh.m_pTriangles[t].m_center.z > 1.0f / k ? 5 : 9;
    setLabels(mesh, labels);
    refine(mesh);
    EXPECT_EQ(labelsOf(mesh), expected);
}

// An open strip: flat, a crease, flat. The border one quad off the crease
// moves onto it; edges on the open sides are left out of the graph.
TEST(BoundaryRefiner, OpenStripBorderMovesOntoTheCrease)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::strip({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {6, 2}, {7, 3}, {8, 4}}));
    setLabels(mesh, perQuad({0, 0, 0, 0, 0, 1, 1, 1}));
    CBoundaryRefiner refiner(&mesh);
    int pairs = 0;
    refiner.setPairGraphObserver([&](const CBoundaryRefiner::PairGraph& g) {
        ++pairs;
        EXPECT_EQ(g.triangles.size(), 16u);
        EXPECT_EQ(g.edges.size(), 15u);  // interior edges only
    });
    refine(mesh, &refiner);
    EXPECT_EQ(pairs, 1);
    EXPECT_EQ(labelsOf(mesh), perQuad({0, 0, 0, 0, 1, 1, 1, 1}));
}

// Two equal creases around one fuzzy quad: both cuts cost the same, the flow
// saturates both, and the quad between them, reached by neither search tree,
// goes to the first centre's region.
TEST(BoundaryRefiner, FuzzyTriangleReachedByNeitherTreeGoesToTheFirstRegion)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::strip({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}));
    setLabels(mesh, perQuad({0, 0, 0, 0, 1, 1, 1, 1, 1}));
    CBoundaryRefiner refiner(&mesh);
    CBoundaryRefiner::PairGraph seen;
    refiner.setPairGraphObserver([&](const CBoundaryRefiner::PairGraph& g) { seen = g; });
    refine(mesh, &refiner);
    // The slanted quad (triangles 8, 9) is the whole fuzzy region.
    std::set<int> fixed(seen.sourceSeeds.begin(), seen.sourceSeeds.end());
    fixed.insert(seen.sinkSeeds.begin(), seen.sinkSeeds.end());
    std::vector<int> fuzzy;
    for (int n = 0; n < static_cast<int>(seen.triangles.size()); ++n)
        if (!fixed.count(n))
            fuzzy.push_back(seen.triangles[n]);
    ASSERT_EQ(fuzzy, (std::vector<int>{8, 9}));
    EXPECT_EQ(labelsOf(mesh), perQuad({0, 0, 0, 0, 0, 1, 1, 1, 1}));
}

TEST(BoundaryRefiner, CapacitiesFollowTheNormals)
{
    // A bend so slight that it counts as flat, then a real crease.
    Tri::CTriMesh mesh;
    build(mesh, segtest::strip({{0, 0}, {1, 0}, {2, 0}, {3, 0.01f}, {4, 1.01f}, {5, 2.01f}}));
    setLabels(mesh, perQuad({0, 0, 0, 1, 1}));
    CBoundaryRefiner refiner(&mesh);
    std::vector<CBoundaryRefiner::PairGraph> graphs;
    refiner.setPairGraphObserver([&](const CBoundaryRefiner::PairGraph& g) { graphs.push_back(g); });
    refine(mesh, &refiner);
    ASSERT_EQ(graphs.size(), 1u);
    int below1 = 0;
    for (const auto& e : graphs[0].edges) {
        const int t0 = graphs[0].triangles[e.node0], t1 = graphs[0].triangles[e.node1];
        // Quads q and q+1 meet in the edge of triangles 2q and 2q+3.
        const bool crease = std::min(t0, t1) == 4 && std::max(t0, t1) == 7;
        if (crease) {
            EXPECT_LT(e.capacity, 0.5f);
            ++below1;
        } else {
            EXPECT_EQ(e.capacity, 1.0f) << t0 << " " << t1;
        }
    }
    EXPECT_EQ(below1, 1);
}

TEST(BoundaryRefiner, FlatPairHasCapacityOneEverywhere)
{
    Tri::CTriMesh mesh;
    build(mesh, flatStrip(8));
    setLabels(mesh, perQuad({2, 2, 2, 2, 2, 2, 7, 7}));
    CBoundaryRefiner refiner(&mesh);
    std::vector<CBoundaryRefiner::PairGraph> graphs;
    refiner.setPairGraphObserver([&](const CBoundaryRefiner::PairGraph& g) { graphs.push_back(g); });
    const std::string out = refine(mesh, &refiner);
    ASSERT_EQ(graphs.size(), 1u);
    for (const auto& e : graphs[0].edges)
        EXPECT_EQ(e.capacity, 1.0f);
    EXPECT_EQ(out.find("nan"), std::string::npos) << out;
    // Both labels survive, the border is somewhere on the strip.
    const std::vector<int> labels = labelsOf(mesh);
    EXPECT_EQ(std::set<int>(labels.begin(), labels.end()), (std::set<int>{2, 7}));
}

// Two regions of label 0 at both ends of a strip, label 1 between them:
// whatever the cuts do, the ends keep label 0 and no third label appears.
TEST(BoundaryRefiner, RegionsSharingALabelKeepIt)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::strip({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 4},
                                {10, 4}, {11, 4}, {12, 4}}));
    setLabels(mesh, perQuad({0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0}));
    CBoundaryRefiner refiner(&mesh);
    const std::string out = refine(mesh, &refiner);
    EXPECT_EQ(refiner.vnRegionLabel, (std::vector<int>{0, 1, 0}));
    EXPECT_NE(out.find("patch pair = 0 1\n"), std::string::npos);
    EXPECT_NE(out.find("patch pair = 1 2\n"), std::string::npos);
    const std::vector<int> labels = labelsOf(mesh);
    EXPECT_EQ(std::set<int>(labels.begin(), labels.end()), (std::set<int>{0, 1}));
    EXPECT_EQ(labels.front(), 0);
    EXPECT_EQ(labels.back(), 0);
}

// -1 is a label like any other: its pieces are regions whose borders move
// onto creases, exactly as they would under any other label, and a mesh
// labelled -1 throughout is one region that stays as it is.
TEST(BoundaryRefiner, UnlabelledTrianglesAreARegionLikeAnyOther)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::strip({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {6, 2}, {7, 3}, {8, 4}}));
    // The border of the unlabelled part lies one quad off the crease.
    setLabels(mesh, perQuad({0, 0, 0, 0, 0, -1, -1, -1}));
    refine(mesh);
    EXPECT_EQ(labelsOf(mesh), perQuad({0, 0, 0, 0, -1, -1, -1, -1}));
    setLabels(mesh, perQuad({0, 0, 0, -1, -1, -1, -1, -1}));
    refine(mesh);
    EXPECT_EQ(labelsOf(mesh), perQuad({0, 0, 0, 0, -1, -1, -1, -1}));

    // On the octahedron: the same cuts as with the label 9 in its place.
    const int k = 6;
    Tri::CTriMesh octahedron;
    build(octahedron, segtest::subdividedOctahedron(k));
    std::vector<int> withNine, withMinusOne;
    for (int t = 0; t < octahedron.m_nTriangles; ++t) {
        const bool upper = octahedron.m_pTriangles[t].m_center.z > -1.0f / k;
        withNine.push_back(upper ? 5 : 9);
        withMinusOne.push_back(upper ? 5 : -1);
    }
    setLabels(octahedron, withNine);
    refine(octahedron);
    std::vector<int> expected = labelsOf(octahedron);
    ASSERT_NE(expected, withNine) << "the border moves";
    std::replace(expected.begin(), expected.end(), 9, -1);
    setLabels(octahedron, withMinusOne);
    refine(octahedron);
    EXPECT_EQ(labelsOf(octahedron), expected);

    setLabels(mesh, std::vector<int>(16, -1));
    EXPECT_EQ(refine(mesh), "0 \n");
    EXPECT_EQ(labelsOf(mesh), std::vector<int>(16, -1));
}

// Centres against the literal rule: the whole distance matrix of each
// region's vertices, row sums in single precision, the smallest sum from
// 100000 down with the last of equal sums winning. The symmetric octahedron
// has many equal sums.
TEST(BoundaryRefiner, CentresMinimiseRowSumsLastWins)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::subdividedOctahedron(4));
    std::vector<int> labels;
    for (int t = 0; t < mesh.m_nTriangles; ++t)
        labels.push_back(mesh.m_pTriangles[t].m_center.z > 0 ? 0 : (mesh.m_pTriangles[t].m_center.x > 0 ? 1 : 2));
    setLabels(mesh, labels);
    CBoundaryRefiner refiner(&mesh);
    refiner.buildRegions();
    std::vector<int> centres;
    CaptureStdout();
    ASSERT_TRUE(refiner.regionCentres(centres));
    EXPECT_EQ(GetCapturedStdout(), "0 1 2 \n");

    CGeodesicDist geodesics(&mesh);
    geodesics.SetAlgorithmType(1);
    ASSERT_EQ(geodesics.Init(), 0);
    ASSERT_EQ(centres.size(), refiner.vnRegionLabel.size());
    for (size_t q = 0; q < centres.size(); ++q) {
        std::set<int> inRegion;
        for (int t = 0; t < mesh.m_nTriangles; ++t)
            if (refiner.vnRegion[t] == static_cast<int>(q))
                inRegion.insert(mesh.m_pTriangles[t].m_vIdx, mesh.m_pTriangles[t].m_vIdx + 3);
        const std::vector<int> P(inRegion.begin(), inRegion.end());
        std::vector<std::vector<double>> matrix;
        ASSERT_EQ(geodesics.BuildGeoDistMatrix(P, matrix, CGeodesicDist::Pairwise{}), 0);
        float best = 100000.0f;
        int centre = -1, ties = 0;
        for (size_t j = 0; j < P.size(); ++j) {
            float sum = 0.0f;
            for (double d : matrix[j])
                sum += d;
            ties += sum == best;
            if (sum <= best) {
                best = sum;
                centre = P[j];
            }
        }
        EXPECT_EQ(centres[q], centre) << "region " << q << " (" << ties << " ties on the way)";
    }
}

TEST(BoundaryRefiner, PatchCountAndDisplaySwitchesAreKept)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::cube());
    setLabels(mesh, {0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2});
    mesh.m_nPatches = 17;
    mesh.SetDisplayFlag(7, false);
    refine(mesh);
    EXPECT_EQ(mesh.m_nPatches, 17);
    EXPECT_FALSE(mesh.GetDisplayFlag(7));
}

}  // namespace
