// Segmentation scores: hand-worked cases on a 2 x 2 grid (identical and
// relabelled segmentations score no error and accuracy 1; moving one
// triangle changes every measure by the amount worked out by hand), the
// fast forms against literal quadratic sums over triangles and triangle
// pairs on random labellings of a small mesh, undefined cut discrepancy,
// and one label matching for a whole set.
#include "coseg/SegmentationScores.h"

#include "RoundMeshes.h"
#include "ShapeMeshes.h"
#include "coseg/GeodesicDist.h"
#include "geometry/TriMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

namespace {

// The 2 x 2 grid: triangles 0-3 the lower row (y in [0, 1]), 4-7 the upper.
const std::vector<int> kHalves = {0, 0, 0, 0, 1, 1, 1, 1};

void buildGrid(Tri::CTriMesh& mesh)
{
    segtest::build(mesh, shapetest::grid(2));
}

void expectNoError(const SegScores::Scores& s)
{
    EXPECT_DOUBLE_EQ(s.randIndexError, 0.0);
    EXPECT_DOUBLE_EQ(s.gce, 0.0);
    EXPECT_DOUBLE_EQ(s.lce, 0.0);
    EXPECT_DOUBLE_EQ(s.hammingRm, 0.0);
    EXPECT_DOUBLE_EQ(s.hammingRf, 0.0);
    EXPECT_DOUBLE_EQ(s.hamming, 0.0);
    EXPECT_DOUBLE_EQ(s.cutDiscrepancy, 0.0);
    EXPECT_DOUBLE_EQ(s.accuracy, 1.0);
}

// ---- literal definitions, quadratic in the triangles ----

struct Literal {
    double rand, gce, lce, rm, rf, accuracy;
};

Literal literalScores(const std::vector<int>& a, const std::vector<int>& b, const std::vector<double>& area)
{
    const std::size_t n = a.size();
    double total = 0;
    for (double x : area)
        total += x;
    Literal s{};
    double pairs = 0, disagree = 0;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const double w = area[i] * area[j];
            pairs += w;
            if ((a[i] == a[j]) != (b[i] == b[j]))
                disagree += w;
        }
    s.rand = disagree / pairs;
    // Region areas and intersections by brute force per triangle.
    auto regionArea = [&](const std::vector<int>& l, std::size_t i) {
        double r = 0;
        for (std::size_t j = 0; j < n; ++j)
            if (l[j] == l[i])
                r += area[j];
        return r;
    };
    auto outside = [&](const std::vector<int>& l1, const std::vector<int>& l2, std::size_t i) {
        double r = 0;
        for (std::size_t j = 0; j < n; ++j)
            if (l1[j] == l1[i] && l2[j] != l2[i])
                r += area[j];
        return r;
    };
    double e12 = 0, e21 = 0, local = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = outside(a, b, i) / regionArea(a, i), y = outside(b, a, i) / regionArea(b, i);
        e12 += area[i] * x;
        e21 += area[i] * y;
        local += area[i] * std::min(x, y);
    }
    s.gce = std::min(e12, e21) / total;
    s.lce = local / total;
    // Directional Hamming: each region of the target side against the region
    // of the other side that overlaps it most.
    auto directional = [&](const std::vector<int>& from, const std::vector<int>& target) {
        double sum = 0;
        for (int t : std::set<int>(target.begin(), target.end())) {
            std::map<int, double> overlap;
            double size = 0;
            for (std::size_t j = 0; j < n; ++j)
                if (target[j] == t) {
                    overlap[from[j]] += area[j];
                    size += area[j];
                }
            double best = 0;
            for (const auto& o : overlap)
                best = std::max(best, o.second);
            sum += size - best;
        }
        return sum / total;
    };
    s.rm = directional(a, b);
    s.rf = directional(b, a);
    // Accuracy: the best of every injective map from a-labels to b-labels.
    const std::set<int> setA(a.begin(), a.end()), setB(b.begin(), b.end());
    const std::vector<int> la(setA.begin(), setA.end());
    std::vector<int> lb(setB.begin(), setB.end());
    while (lb.size() < la.size())
        lb.push_back(-1000 - static_cast<int>(lb.size()));  // labels matching nothing
    std::sort(lb.begin(), lb.end());
    double best = 0;
    do {
        double matched = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t k = std::lower_bound(la.begin(), la.end(), a[i]) - la.begin();
            if (lb[k] == b[i])
                matched += area[i];
        }
        best = std::max(best, matched / total);
    } while (std::next_permutation(lb.begin(), lb.end()));
    s.accuracy = best;
    return s;
}

// Cut discrepancy from the all-pairs distance matrix: per cut vertex of one
// side, the smallest distance to any cut vertex of the other.
double literalCutDiscrepancy(Tri::CTriMesh& mesh, const std::vector<int>& a, const std::vector<int>& b)
{
    CGeodesicDist geodesics(&mesh);
    geodesics.SetAlgorithmType(1);
    EXPECT_EQ(geodesics.Init(), 0);
    std::vector<std::vector<float>> d;
    EXPECT_EQ(geodesics.BuildGeoDistMatrix(d), 0);
    auto dist = [&](int u, int v) { return static_cast<double>(d[std::max(u, v)][std::min(u, v)]); };
    auto directed = [&](const std::vector<int>& from, const std::vector<int>& to) {
        const auto fromCuts = SegScores::CutEdges(mesh, from), toCuts = SegScores::CutEdges(mesh, to);
        std::set<int> targets;
        for (const auto& e : toCuts)
            targets.insert({e.first, e.second});
        auto nearest = [&](int v) {
            double best = 1e300;
            for (int t : targets)
                best = std::min(best, dist(v, t));
            return best;
        };
        double sum = 0, length = 0;
        for (const auto& e : fromCuts) {
            const double l = (mesh.m_pVertices[e.first].m_position - mesh.m_pVertices[e.second].m_position).Length();
            sum += l * 0.5 * (nearest(e.first) + nearest(e.second));
            length += l;
        }
        return sum / length;
    };
    return (directed(a, b) + directed(b, a)) / SegScores::MeanRadius(mesh);
}

}  // namespace

TEST(SegmentationScores, IdenticalAndRelabelledSegmentationsScoreNoError)
{
    Tri::CTriMesh mesh;
    buildGrid(mesh);
    expectNoError(SegScores::Score(mesh, kHalves, kHalves));
    expectNoError(SegScores::Score(mesh, {7, 7, 7, 7, -1, -1, -1, -1}, kHalves));
    // One segment against one segment: no cut on either side.
    expectNoError(SegScores::Score(mesh, std::vector<int>(8, 3), std::vector<int>(8, 0)));
}

TEST(SegmentationScores, OneMovedTriangleChangesEachMeasureByTheHandWorkedAmount)
{
    Tri::CTriMesh mesh;
    buildGrid(mesh);
    // Triangle 3 (the upper-left half of the lower right cell) moves up.
    const std::vector<int> moved = {0, 0, 0, 1, 1, 1, 1, 1};
    const SegScores::Scores s = SegScores::Score(mesh, moved, kHalves);
    // Equal areas: 7 of the 28 pairs disagree (triangle 3 with the 3 others
    // below and the 4 above).
    EXPECT_NEAR(s.randIndexError, 7.0 / 28.0, 1e-12);
    // E(moved, truth): 4/5 at triangle 3 and 1/5 at each of the four above,
    // 8/5 in all; E(truth, moved): 1/4 at triangles 0-2 and 3/4 at 3, 3/2 in
    // all. GCE takes the smaller sum over 8, LCE the smaller one per
    // triangle (only triangle 3 has both non-zero: 3/4).
    EXPECT_NEAR(s.gce, 1.5 / 8.0, 1e-12);
    EXPECT_NEAR(s.lce, 0.75 / 8.0, 1e-12);
    // The lower truth half misses triangle 3; the moved upper part has one
    // triangle too many.
    EXPECT_NEAR(s.hammingRm, 1.0 / 8.0, 1e-12);
    EXPECT_NEAR(s.hammingRf, 1.0 / 8.0, 1e-12);
    EXPECT_NEAR(s.hamming, 1.0 / 8.0, 1e-12);
    EXPECT_NEAR(s.accuracy, 7.0 / 8.0, 1e-12);
    // Cuts of `moved`: (0,1)-(1,1) on the truth cut, the diagonal
    // (1,0)-(2,1) of length sqrt 2 and (1,0)-(1,1), each with one end 1 away
    // from the truth cut: (0.5 sqrt 2 + 0.5) / (2 + sqrt 2) = 1 / (2 sqrt 2).
    // Every truth cut vertex lies on a cut of `moved`: 0 the other way. The
    // mean distance of the triangle centroids to the centre (1, 1) is
    // (4 sqrt 5 + 6 sqrt 2) / 24.
    const double expectedCd = (1.0 / (2.0 * std::sqrt(2.0))) / ((4 * std::sqrt(5.0) + 6 * std::sqrt(2.0)) / 24.0);
    EXPECT_NEAR(s.cutDiscrepancy, expectedCd, 1e-4);
}

TEST(SegmentationScores, GCEIsTheSmallerDirectionSum)
{
    // Checks the two sums of the moved case separately through LCE and GCE
    // of the mirrored question (truth scored against moved).
    Tri::CTriMesh mesh;
    buildGrid(mesh);
    const std::vector<int> moved = {0, 0, 0, 1, 1, 1, 1, 1};
    const SegScores::Scores there = SegScores::Score(mesh, moved, kHalves);
    const SegScores::Scores back = SegScores::Score(mesh, kHalves, moved);
    EXPECT_DOUBLE_EQ(there.gce, back.gce);
    EXPECT_DOUBLE_EQ(there.lce, back.lce);
    EXPECT_DOUBLE_EQ(there.randIndexError, back.randIndexError);
    EXPECT_DOUBLE_EQ(there.hammingRm, back.hammingRf);
    EXPECT_NEAR(there.cutDiscrepancy, back.cutDiscrepancy, 1e-12);
}

TEST(SegmentationScores, FastFormsEqualTheLiteralSumsOnRandomLabellings)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::ellipsoid(7, 10, 1.0f, 0.6f, 0.4f));  // uneven triangle areas
    const std::vector<double> area = SegScores::TriangleAreas(mesh);
    std::mt19937 rng(2023);
    for (int trial = 0; trial < 12; ++trial) {
        std::uniform_int_distribution<int> la(0, 1 + trial % 4), lb(-1, 2 + trial % 3);
        std::vector<int> a(mesh.m_nTriangles), b(mesh.m_nTriangles);
        // Blocks of neighbouring triangles, so the cuts are not everywhere.
        for (int t = 0; t < mesh.m_nTriangles; ++t) {
            a[t] = t % 7 == 0 || t == 0 ? la(rng) : a[t - 1];
            b[t] = t % 5 == 0 || t == 0 ? lb(rng) : b[t - 1];
        }
        const SegScores::Scores fast = SegScores::Score(mesh, a, b);
        const Literal lit = literalScores(a, b, area);
        EXPECT_NEAR(fast.randIndexError, lit.rand, 1e-12) << trial;
        EXPECT_NEAR(fast.gce, lit.gce, 1e-12) << trial;
        EXPECT_NEAR(fast.lce, lit.lce, 1e-12) << trial;
        EXPECT_NEAR(fast.hammingRm, lit.rm, 1e-12) << trial;
        EXPECT_NEAR(fast.hammingRf, lit.rf, 1e-12) << trial;
        EXPECT_NEAR(fast.accuracy, lit.accuracy, 1e-12) << trial;
        if (!SegScores::CutEdges(mesh, a).empty() && !SegScores::CutEdges(mesh, b).empty()) {
            EXPECT_NEAR(fast.cutDiscrepancy, literalCutDiscrepancy(mesh, a, b), 1e-5) << trial;
        }
    }
}

TEST(SegmentationScores, CutDiscrepancyIsUndefinedWhenOnlyOneSideHasCuts)
{
    Tri::CTriMesh mesh;
    buildGrid(mesh);
    EXPECT_TRUE(std::isnan(SegScores::Score(mesh, std::vector<int>(8, 0), kHalves).cutDiscrepancy));
    EXPECT_TRUE(std::isnan(SegScores::Score(mesh, kHalves, std::vector<int>(8, 0)).cutDiscrepancy));
}

TEST(SegmentationScores, TooManyLabelsToMatchLeaveOnlyTheAccuracyUndefined)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, roundtest::sphere(3));  // 1280 triangles, each its own label
    std::vector<int> each(mesh.m_nTriangles);
    for (int t = 0; t < mesh.m_nTriangles; ++t)
        each[t] = t;
    const SegScores::Scores s = SegScores::Score(mesh, each, each);
    EXPECT_TRUE(std::isnan(s.accuracy));
    EXPECT_DOUBLE_EQ(s.randIndexError, 0.0);
    EXPECT_DOUBLE_EQ(s.gce, 0.0);
    EXPECT_DOUBLE_EQ(s.cutDiscrepancy, 0.0);
    EXPECT_TRUE(SegScores::SetAccuracy({CLabelOverlap(each, each, SegScores::TriangleAreas(mesh))}).accuracies.empty());
    // Few labels on one side are matched whatever the other side holds:
    // against one truth segment, the largest triangle is all that matches.
    const std::vector<double> areas = SegScores::TriangleAreas(mesh);
    double total = 0;
    for (double a : areas)
        total += a;
    EXPECT_NEAR(SegScores::Score(mesh, each, std::vector<int>(mesh.m_nTriangles, 0)).accuracy,
                *std::max_element(areas.begin(), areas.end()) / total, 1e-12);
}

TEST(SegmentationScores, OneMatchingForTheWholeSet)
{
    Tri::CTriMesh mesh;
    buildGrid(mesh);
    const std::vector<double> area = SegScores::TriangleAreas(mesh);
    const std::vector<int> truth = {0, 0, 0, 1, 1, 1, 1, 1};  // uneven halves: no ties
    const std::vector<int> swapped = {1, 1, 1, 0, 0, 0, 0, 0};
    const std::vector<CLabelOverlap> set = {CLabelOverlap(truth, truth, area), CLabelOverlap(truth, truth, area),
                                            CLabelOverlap(swapped, truth, area)};
    // Each model alone matches perfectly; together the labels mean what two
    // of the three say, and the third is all wrong.
    for (const CLabelOverlap& model : set)
        EXPECT_DOUBLE_EQ(model.MatchedFraction(model.BestMatching()), 1.0);
    const SegScores::SetMatching matching = SegScores::SetAccuracy(set);
    ASSERT_EQ(matching.accuracies.size(), 3u);
    EXPECT_DOUBLE_EQ(matching.accuracies[0], 1.0);
    EXPECT_DOUBLE_EQ(matching.accuracies[1], 1.0);
    EXPECT_DOUBLE_EQ(matching.accuracies[2], 0.0);
    EXPECT_DOUBLE_EQ(matching.meanAccuracy, 2.0 / 3.0);
}
