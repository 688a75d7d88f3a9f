// Result mapping: the four samples of a triangle, the farthest-source rule
// and its fallback for dense originals, the vote, smoothing, the tiny-part
// rule at its 0.005 boundary, and whole mappings onto an identical copy and
// onto a 16-fold subdivision.
#include "coseg/ResultMapper.h"
#include "coseg/SampleMatcher.h"

#include "numerics/KdTree.h"
#include "overseg/SegTestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

using segtest::MeshShape;

std::vector<float> asFloats(const std::vector<int>& labels)
{
    return std::vector<float>(labels.begin(), labels.end());
}

// Runs `step` with the console captured and returns what it printed.
template <class Step>
std::string console(Step step)
{
    ::testing::internal::CaptureStdout();
    step();
    return ::testing::internal::GetCapturedStdout();
}

// Every triangle split 1-to-4 at its edge midpoints: triangle t becomes
// 4t .. 4t+3.
MeshShape splitAtMidpoints(const MeshShape& shape)
{
    MeshShape out{shape.positions, {}};
    std::map<std::pair<int, int>, int> midpoints;
    auto mid = [&](int a, int b) {
        const auto key = std::make_pair(std::min(a, b), std::max(a, b));
        auto it = midpoints.find(key);
        if (it != midpoints.end())
            return it->second;
        out.positions.push_back((out.positions[a] + out.positions[b]) * 0.5f);
        return midpoints[key] = static_cast<int>(out.positions.size()) - 1;
    };
    for (const auto& t : shape.triangles) {
        const int ab = mid(t[0], t[1]), bc = mid(t[1], t[2]), ca = mid(t[2], t[0]);
        out.triangles.push_back({t[0], ab, ca});
        out.triangles.push_back({t[1], bc, ab});
        out.triangles.push_back({t[2], ca, bc});
        out.triangles.push_back({ab, bc, ca});
    }
    return out;
}

// A closed cube whose faces are n x n grids of squares (two triangles each).
MeshShape gridCube(int n)
{
    MeshShape shape = segtest::cube();
    int splits = 0;
    for (int m = 1; m < n; m *= 2)
        ++splits;
    for (int i = 0; i < splits; ++i)
        shape = splitAtMidpoints(shape);
    return shape;
}

TEST(ResultMapperSampling, CentroidThenMidpointsTowardEachCorner)
{
    std::vector<Vector3> samples;
    CResultMapper::sampleTriangle({0, 0, 0}, {3, 0, 0}, {0, 3, 0}, samples);
    ASSERT_EQ(samples.size(), 4u);
    const Vector3 c = Vector3(3, 3, 0) * 0.333333f;
    EXPECT_FLOAT_EQ(samples[0].x, c.x);
    EXPECT_FLOAT_EQ(samples[1].x, c.x * 0.5f);
    EXPECT_FLOAT_EQ(samples[2].x, c.x * 0.5f + 1.5f);
    EXPECT_FLOAT_EQ(samples[3].y, c.y * 0.5f + 1.5f);
    EXPECT_FLOAT_EQ(samples[3].x, c.x * 0.5f);
}

TEST(ResultMapperMatching, FarthestSourceAmongTheCandidates)
{
    // Three points in all: fewer than 21, so every one is a candidate; the
    // farther of the two sources wins.
    std::vector<int> matches;
    CResultMapper::matchSamples({{1, 0, 0}, {2, 0, 0}}, {{0, 0, 0}}, matches, 1);
    EXPECT_EQ(matches, std::vector<int>{1});
}

TEST(ResultMapperMatching, SamplesCrowdedByOtherSamplesTakeTheNearestSource)
{
    // 30 samples packed around the origin hide both sources from every
    // sample's 21 candidates; the nearer source is number 1.
    std::vector<Vector3> samples;
    for (int i = 0; i < 30; ++i)
        samples.push_back({0.001f * i, 0, 0});
    const CSampleMatcher matcher({{20, 0, 0}, {10, 0, 0}}, samples);
    std::vector<int> matches;
    matcher.match(matches, 1);
    EXPECT_EQ(matches, std::vector<int>(30, 1));
    EXPECT_EQ(matcher.fallbackCount(), 30);
}

// The rule written out over every point: the 21 nearest of A then B by
// (distance, index), the last A point among them, else the nearest A point.
std::vector<int> matchesByTheRule(const std::vector<Vector3>& sources, const std::vector<Vector3>& samples)
{
    std::vector<Vector3> all = sources;
    all.insert(all.end(), samples.begin(), samples.end());
    const int nSources = static_cast<int>(sources.size());
    auto squaredDistance = [](const Vector3& a, const Vector3& b) {
        const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
        return dx * dx + dy * dy + dz * dz;
    };
    std::vector<int> matches;
    std::vector<std::pair<double, int>> byDistance(all.size());
    for (const Vector3& sample : samples) {
        for (std::size_t i = 0; i < all.size(); ++i)
            byDistance[i] = {squaredDistance(sample, all[i]), static_cast<int>(i)};
        std::partial_sort(byDistance.begin(), byDistance.begin() + CSampleMatcher::kCandidates, byDistance.end());
        int match = -1;
        for (int c = 0; c < CSampleMatcher::kCandidates; ++c)
            if (byDistance[static_cast<std::size_t>(c)].second < nSources)
                match = byDistance[static_cast<std::size_t>(c)].second;
        if (match < 0)
            match = std::min_element(byDistance.begin(), byDistance.end(),
                                     [&](const auto& a, const auto& b) {
                                         return (a.second < nSources) != (b.second < nSources)
                                                    ? a.second < nSources
                                                    : a < b;
                                     })->second;
        matches.push_back(match);
    }
    return matches;
}

TEST(ResultMapperMatching, EveryThreadCountFollowsTheRule)
{
    // Samples 30 times denser than the sources, so that both the rule and
    // the nearest-source fallback are taken; two chunks of queries and part
    // of a third, so that the threads share the work.
    const int sampleCount = 2 * CSampleMatcher::kQueryChunk + 808;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<Vector3> sources, samples;
    for (int i = 0; i < sampleCount / 30; ++i)
        sources.push_back({u(rng), u(rng), u(rng)});
    for (int i = 0; i < sampleCount; ++i)
        samples.push_back({u(rng), u(rng), u(rng)});
    const std::vector<int> expected = matchesByTheRule(sources, samples);
    const CSampleMatcher matcher(sources, samples);
    for (const int threads : {1, 2, 3, 0}) {
        std::vector<int> matches;
        matcher.match(matches, threads);
        EXPECT_EQ(matches, expected) << threads << " threads";
        EXPECT_GT(matcher.fallbackCount(), 0);
        EXPECT_LT(matcher.fallbackCount(), sampleCount);
    }
}

struct VoteCase {
    float labels[4];
    float expected;
};

TEST(ResultMapperVote, MostFrequentLabelFirstMetWinsTies)
{
    const VoteCase cases[] = {
        {{1, 2, 3, 2}, 2},  // three labels, one repeated
        {{1, 2, 3, 4}, 1},  // four different: the centroid's label
        {{5, 6, 6, 5}, 5},  // two pairs: the first met
        {{6, 5, 5, 6}, 6},
        {{7, 7, 7, 3}, 7},
        {{-1, 4, -1, 4}, -1},
    };
    for (const VoteCase& c : cases)
        EXPECT_EQ(CResultMapper::vote(c.labels), c.expected) << c.labels[0] << c.labels[1] << c.labels[2] << c.labels[3];
}

TEST(ResultMapperSmoothing, TwoAgreeingNeighboursDecide)
{
    // On the closed cube every triangle has three neighbours; triangle 0's
    // all carry 0.
    Tri::CTriMesh cube;
    segtest::build(cube, segtest::cube());
    const CResultMapper mapper(cube, cube);
    std::vector<float> labels(12, 0.0f);
    labels[0] = 9.0f;
    mapper.smoothLabels(labels);
    EXPECT_EQ(labels, std::vector<float>(12, 0.0f));

    // Every triangle labelled differently: no pair agrees anywhere.
    labels = asFloats({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    mapper.smoothLabels(labels);
    EXPECT_EQ(labels, asFloats({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(ResultMapperSmoothing, MissingNeighboursOfOpenBoundariesAreSkipped)
{
    // An open strip of three quads: triangle 2i has neighbours (-1, 2i+3,
    // 2i+1), triangle 2i+1 has (2i, -1, 2i-2).
    Tri::CTriMesh strip;
    segtest::build(strip, segtest::strip({{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    ASSERT_EQ(strip.m_pTriangles[2].m_nbIdx[0], -1);
    ASSERT_EQ(strip.m_pTriangles[2].m_nbIdx[1], 5);
    ASSERT_EQ(strip.m_pTriangles[2].m_nbIdx[2], 3);
    const CResultMapper mapper(strip, strip);
    // Triangle 2: its two neighbours agree on 3. Triangle 1 has a single
    // neighbour (0), so no pair decides and it keeps 7.
    std::vector<float> labels = asFloats({3, 7, 8, 3, 3, 3});
    mapper.smoothLabels(labels);
    EXPECT_EQ(labels, asFloats({3, 7, 3, 3, 3, 3}));
}

// A strip of two quads of widths `tiny` and 200 - `tiny` (area 200 in all):
// triangles 0-1 are the small part, labelled 1; the rest is labelled 2.
std::vector<float> tinyPartLabels(float tiny, std::string* printed = nullptr)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, segtest::strip({{0, 0}, {tiny, 0}, {200, 0}}));
    const CResultMapper mapper(mesh, mesh);
    std::vector<float> labels = asFloats({1, 1, 2, 2});
    const std::string out = console([&] { mapper.removeTinyParts(labels); });
    if (printed)
        *printed = out;
    return labels;
}

TEST(ResultMapperTinyParts, APartOfExactlyTheShareIsReplacedOneJustAboveStays)
{
    std::string printed;
    EXPECT_EQ(tinyPartLabels(1.0f, &printed), asFloats({2, 2, 2, 2}));
    EXPECT_EQ(printed, "find tiny isolate part!\nfind tiny isolated patch: 0\n");
    EXPECT_EQ(tinyPartLabels(1.001f), asFloats({1, 1, 2, 2}));
}

TEST(ResultMapperTinyParts, EqualLabelsAreLeftAloneWithoutAWord)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, segtest::cube());
    const CResultMapper mapper(mesh, mesh);
    std::vector<float> labels(12, 3.0f);
    EXPECT_EQ(console([&] { mapper.removeTinyParts(labels); }), "");
    EXPECT_EQ(labels, std::vector<float>(12, 3.0f));
}

TEST(ResultMapperTinyParts, ASeparateSmallComponentGetsZero)
{
    // A big tetrahedron and a tiny one far away, in one mesh.
    MeshShape shape = segtest::tetrahedron();
    for (Vector3& p : shape.positions)
        p = p * 10.0f;
    const MeshShape tiny = segtest::tetrahedron(50.0f);
    for (const Vector3& p : tiny.positions)
        shape.positions.push_back({50.0f + (p.x - 50.0f) * 0.1f, p.y * 0.1f, p.z * 0.1f});
    for (const auto& t : tiny.triangles)
        shape.triangles.push_back({t[0] + 4, t[1] + 4, t[2] + 4});
    Tri::CTriMesh mesh;
    segtest::build(mesh, shape);
    const CResultMapper mapper(mesh, mesh);
    std::vector<float> labels = asFloats({2, 2, 2, 2, 3, 3, 3, 3});
    console([&] { mapper.removeTinyParts(labels); });
    EXPECT_EQ(labels, asFloats({2, 2, 2, 2, 0, 0, 0, 0}));
}

TEST(ResultMapperTinyParts, ZeroDoesNotEndTheSearchForANewLabel)
{
    // Strip of four quads: a tiny quad (triangles 2-3) between a part
    // labelled 0 on its left and one labelled 4 on its right. Triangle 2
    // meets the 0 part first; triangle 3 meets the 4 part.
    Tri::CTriMesh mesh;
    segtest::build(mesh, segtest::strip({{0, 0}, {100, 0}, {100.5f, 0}, {200, 0}}));
    const CResultMapper mapper(mesh, mesh);
    std::vector<float> labels = asFloats({0, 0, 7, 7, 4, 4});
    console([&] { mapper.removeTinyParts(labels); });
    EXPECT_EQ(labels, asFloats({0, 0, 4, 4, 4, 4}));
}

// True when a triangle within two edge-steps of `t` carries another label.
bool nearBorder(const Tri::CTriMesh& mesh, const std::vector<float>& labels, int t)
{
    for (int a : mesh.m_pTriangles[t].m_nbIdx) {
        if (a < 0)
            continue;
        if (labels[a] != labels[t])
            return true;
        for (int b : mesh.m_pTriangles[a].m_nbIdx)
            if (b >= 0 && labels[b] != labels[t])
                return true;
    }
    return false;
}

// One label per cube face of a grid cube (the faces' triangles come in
// blocks of one sixth).
std::vector<float> faceLabels(const Tri::CTriMesh& mesh)
{
    std::vector<float> labels;
    for (int t = 0; t < mesh.m_nTriangles; ++t)
        labels.push_back(static_cast<float>(t / (mesh.m_nTriangles / 6)));
    return labels;
}

TEST(ResultMapper, AnIdenticalCopyGetsItsLabelsBackAwayFromBorders)
{
    Tri::CTriMesh source, copy;
    segtest::build(source, gridCube(8));
    segtest::build(copy, gridCube(8));
    const std::vector<float> labels = faceLabels(source);
    CResultMapper mapper(copy, source);
    std::vector<float> mapped;
    const std::string out = console([&] {
        mapper.setSourceLabels(labels);
        EXPECT_TRUE(mapper.mapLabels(mapped));
    });
    ASSERT_EQ(mapped.size(), labels.size());
    EXPECT_EQ(mapper.vfDstLabel(), mapped);
    // The farthest source centroid among a sample's candidates is a nearby
    // triangle's, not always its own: at part borders (here the cube's
    // corners) a few triangles may take a neighbouring label.
    int moved = 0;
    for (int t = 0; t < copy.m_nTriangles; ++t)
        if (mapped[t] != labels[t]) {
            ++moved;
            EXPECT_TRUE(nearBorder(source, labels, t)) << "triangle " << t << " lies inside its part";
        }
    EXPECT_LE(moved, copy.m_nTriangles / 100);
    EXPECT_EQ(out, "target data = 768\ncmp face mapping\nsubdivision = 768, 3072\nbest mapping = 3072\n"
                   "map finished!\nfind tiny isolate part!\n");
}

// The share of `original`'s triangles whose label differs from that of the
// source triangle they were split from (16 each).
double wrongShare(const std::vector<float>& mapped, const std::vector<float>& sourceLabels)
{
    int wrong = 0;
    for (std::size_t t = 0; t < mapped.size(); ++t)
        wrong += mapped[t] != sourceLabels[t / 16];
    return static_cast<double>(wrong) / static_cast<double>(mapped.size());
}

TEST(ResultMapper, ADenseOriginalTakesTheLabelsOfTheTrianglesItSubdivides)
{
    // The source: a cube of 8 x 8 squares per face, one label per face. The
    // original: the same cube split twice more (16 triangles per source
    // triangle), whose samples mostly see only each other among their 21
    // nearest points.
    const MeshShape coarse = gridCube(8);
    Tri::CTriMesh source, original;
    segtest::build(source, coarse);
    segtest::build(original, splitAtMidpoints(splitAtMidpoints(coarse)));
    const std::vector<float> labels = faceLabels(source);

    CResultMapper mapper(original, source);
    const std::vector<Vector3> centroids = mapper.sourceCentroids();
    const std::vector<Vector3> samples = mapper.sampleOriginal();
    const CSampleMatcher matcher(centroids, samples);
    std::vector<int> matches;
    matcher.match(matches);
    EXPECT_GT(matcher.fallbackCount(), static_cast<int>(matches.size()) / 2)
        << "most samples have no source centroid among their candidates";

    // Without the fallback those samples would all take source triangle 0:
    // the same candidates through ANN, the rule applied literally.
    std::vector<Vector3> joined = centroids;
    joined.insert(joined.end(), samples.begin(), samples.end());
    const CKdTree ann(joined);
    std::vector<int> literal(samples.size(), 0), found;
    for (std::size_t b = 0; b < samples.size(); ++b) {
        ann.Search(samples[b], 21, found);
        for (int i : found)
            if (i < static_cast<int>(centroids.size()))
                literal[b] = i;
    }
    std::vector<float> mapped;
    console([&] {
        mapper.setSourceLabels(labels);
        std::vector<float> literalLabels = mapper.voteLabels(literal);
        mapper.smoothLabels(literalLabels);
        mapper.removeTinyParts(literalLabels);
        EXPECT_GT(wrongShare(literalLabels, labels), 0.5);
        mapper.mapLabels(mapped);
    });
    ASSERT_EQ(mapped.size(), static_cast<std::size_t>(original.m_nTriangles));
    EXPECT_LT(wrongShare(mapped, labels), 0.02);
}

TEST(ResultMapper, SourceLabelsOfTheWrongLengthMapNothing)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, segtest::cube());
    CResultMapper mapper(mesh, mesh);
    std::vector<float> mapped{1.0f};
    const std::string out = console([&] {
        mapper.setSourceLabels({1.0f, 2.0f});
        EXPECT_FALSE(mapper.mapLabels(mapped));
    });
    EXPECT_TRUE(mapped.empty());
    EXPECT_EQ(out, "target data = 2\ncmp face mapping\n");
}

}  // namespace
