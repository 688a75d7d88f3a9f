// Spectral clustering and the k-means under it: well separated blobs of
// different sizes and spreads come out as the clusters they are, with firm
// probabilities; two concentric rings (which no centre-based clustering
// separates) are told apart thanks to the local scale; results are the same
// for every thread count; impossible requests are refused with a reason.
#include "numerics/PointKMeans.h"
#include "numerics/SpectralClustering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace {

struct LabelledPoints {
    std::vector<double> points;
    std::vector<int> truth;
    int n = 0, d = 0;
};

double gaussian(std::mt19937& engine)
{
    // Box-Muller from the raw engine output, the same everywhere.
    const double u = (engine() + 1.0) / 4294967297.0, v = engine() / 4294967296.0;
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
}

// Blobs in `d` dimensions: centres 10 apart along the axes, given sizes
// and spreads, points shuffled.
LabelledPoints blobs(int d, const std::vector<int>& sizes, const std::vector<double>& spreads, std::uint32_t seed)
{
    std::mt19937 engine(seed);
    std::vector<std::pair<std::vector<double>, int>> all;
    for (std::size_t c = 0; c < sizes.size(); ++c)
        for (int i = 0; i < sizes[c]; ++i) {
            std::vector<double> p(d);
            for (int j = 0; j < d; ++j)
                p[j] = (static_cast<int>(c) == j ? 10.0 : 0.0) + spreads[c] * gaussian(engine);
            all.push_back({p, static_cast<int>(c)});
        }
    std::shuffle(all.begin(), all.end(), engine);
    LabelledPoints out;
    out.n = static_cast<int>(all.size());
    out.d = d;
    for (const auto& [p, label] : all) {
        out.points.insert(out.points.end(), p.begin(), p.end());
        out.truth.push_back(label);
    }
    return out;
}

// Two rings around the origin, radius 1 and 4, a little noise.
LabelledPoints rings(std::uint32_t seed)
{
    std::mt19937 engine(seed);
    LabelledPoints out;
    out.d = 2;
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < 80; ++i) {
            const double a = 6.283185307179586 * i / 80, r = ring == 0 ? 1.0 : 4.0;
            out.points.push_back(r * std::cos(a) + 0.05 * gaussian(engine));
            out.points.push_back(r * std::sin(a) + 0.05 * gaussian(engine));
            out.truth.push_back(ring);
        }
    out.n = 160;
    return out;
}

// True when `labels` equals `truth` up to renaming the clusters.
bool sameUpToRenaming(const std::vector<int>& labels, const std::vector<int>& truth)
{
    std::map<int, int> forward, backward;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (forward.emplace(labels[i], truth[i]).first->second != truth[i])
            return false;
        if (backward.emplace(truth[i], labels[i]).first->second != labels[i])
            return false;
    }
    return true;
}

}  // namespace

TEST(SpectralClustering, RecoversSeparatedBlobsOfDifferentSizesAndSpreads)
{
    const LabelledPoints data = blobs(5, {30, 60, 15, 45}, {0.5, 1.5, 0.3, 1.0}, 11);
    SpectralOptions options;
    options.clusters = 4;
    SpectralResult result;
    std::string why;
    ASSERT_TRUE(SpectralCluster(data.points, data.n, data.d, options, result, why)) << why;
    EXPECT_TRUE(sameUpToRenaming(result.labels, data.truth));
    ASSERT_EQ(result.probabilities.size(), static_cast<std::size_t>(data.n) * 4);
    for (int i = 0; i < data.n; ++i) {
        double sum = 0.0;
        for (int c = 0; c < 4; ++c)
            sum += result.probabilities[i * 4 + c];
        EXPECT_NEAR(sum, 1.0, 1e-9);
        EXPECT_GT(result.probabilities[i * 4 + result.labels[i]], 0.9) << "point " << i;
    }
    // Four nearly disconnected groups: four eigenvalues near 1.
    ASSERT_EQ(result.eigenvalues.size(), 4u);
    EXPECT_GT(result.eigenvalues.back(), 0.9);
}

TEST(SpectralClustering, TellsConcentricRingsApart)
{
    const LabelledPoints data = rings(3);
    SpectralOptions options;
    options.clusters = 2;
    SpectralResult result;
    std::string why;
    ASSERT_TRUE(SpectralCluster(data.points, data.n, data.d, options, result, why)) << why;
    EXPECT_TRUE(sameUpToRenaming(result.labels, data.truth));
    // Plain k-means on the points cannot: its clusters cut across the rings.
    PointKMeansResult plain;
    ASSERT_TRUE(ClusterPoints(data.points, data.n, data.d, 2, 10, 1, plain));
    EXPECT_FALSE(sameUpToRenaming(plain.labels, data.truth));
}

TEST(SpectralClustering, SameResultOnEveryThreadCount)
{
    const LabelledPoints data = blobs(6, {40, 25, 70, 33, 12, 50}, {1.2, 2.5, 2.0, 0.8, 1.5, 3.0}, 5);
    SpectralOptions options;
    options.clusters = 6;
    SpectralResult reference;
    std::string why;
    options.threads = 1;
    ASSERT_TRUE(SpectralCluster(data.points, data.n, data.d, options, reference, why)) << why;
    for (unsigned threads : {2u, 3u, 8u}) {
        options.threads = threads;
        SpectralResult other;
        ASSERT_TRUE(SpectralCluster(data.points, data.n, data.d, options, other, why)) << why;
        EXPECT_EQ(other.labels, reference.labels) << threads;
        EXPECT_EQ(other.probabilities, reference.probabilities) << threads;
    }
}

TEST(SpectralClustering, RefusesImpossibleRequests)
{
    const LabelledPoints data = blobs(2, {2, 1}, {0.1, 0.1}, 1);
    SpectralOptions options;
    SpectralResult result;
    std::string why;
    options.clusters = 4;
    EXPECT_FALSE(SpectralCluster(data.points, data.n, data.d, options, result, why));
    EXPECT_NE(why.find("4 clusters of 3 points"), std::string::npos) << why;
    options.clusters = 0;
    EXPECT_FALSE(SpectralCluster(data.points, data.n, data.d, options, result, why));
    EXPECT_TRUE(result.labels.empty());
    // Points that all coincide still give an answer: one cluster.
    const std::vector<double> same(10, 1.0);
    options.clusters = 1;
    ASSERT_TRUE(SpectralCluster(same, 5, 2, options, result, why)) << why;
    EXPECT_EQ(result.labels, std::vector<int>(5, 0));
}

TEST(PointKMeans, FindsBlobsKeepsTheBestStartAndIgnoresThreads)
{
    const LabelledPoints data = blobs(3, {20, 30, 25}, {0.5, 0.5, 0.5}, 9);
    PointKMeansResult best;
    ASSERT_TRUE(ClusterPoints(data.points, data.n, data.d, 3, 8, 42, best, 1));
    EXPECT_TRUE(sameUpToRenaming(best.labels, data.truth));
    for (unsigned threads : {2u, 4u}) {
        PointKMeansResult other;
        ASSERT_TRUE(ClusterPoints(data.points, data.n, data.d, 3, 8, 42, other, threads));
        EXPECT_EQ(other.labels, best.labels);
        EXPECT_EQ(other.inertia, best.inertia);
    }
    // A single start of the same seed set is never better than the best of eight.
    PointKMeansResult single;
    ASSERT_TRUE(ClusterPoints(data.points, data.n, data.d, 3, 1, 42, single));
    EXPECT_LE(best.inertia, single.inertia);
    // As many clusters as points: every point is its own centre.
    PointKMeansResult each;
    ASSERT_TRUE(ClusterPoints(data.points, data.n, data.d, data.n, 1, 1, each));
    EXPECT_NEAR(each.inertia, 0.0, 1e-12);
    EXPECT_FALSE(ClusterPoints(data.points, data.n, data.d, data.n + 1, 1, 1, each));
    EXPECT_FALSE(ClusterPoints(data.points, data.n, data.d, 0, 1, 1, each));
}
