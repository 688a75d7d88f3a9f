// One-dimensional k-means: the even start, nearest-centre assignment with
// the lower index winning ties, the restore when the distortion rises, and
// degenerate lists.

#include "numerics/KMeans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

CKMeans clustered(int k, const std::vector<float>& values)
{
    CKMeans kMeans(k, values.data(), static_cast<int>(values.size()));
    EXPECT_TRUE(kMeans.cluster());
    return kMeans;
}

TEST(KMeans, TwoPairsSettleOnTheirMeans)
{
    // Start at 1/3 and 2/3, one move to 0.1 and 0.9, then no change.
    const CKMeans kMeans = clustered(2, {0.0f, 0.2f, 0.8f, 1.0f});
    EXPECT_FLOAT_EQ(kMeans.centers()[0], 0.1f);
    EXPECT_FLOAT_EQ(kMeans.centers()[1], 0.9f);
    EXPECT_EQ(kMeans.labels(), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_NEAR(kMeans.distances()[0], 0.1f, 1e-6);
    EXPECT_EQ(kMeans.rounds(), 2);
}

TEST(KMeans, EqualDistanceGoesToTheLowerIndex)
{
    // Centres start at 1 and 2; 1.5 lies halfway and joins centre 0, which
    // then moves to 0.75 (with centre 1 it would have moved to 2.25).
    const CKMeans kMeans = clustered(2, {0.0f, 1.5f, 3.0f});
    EXPECT_EQ(kMeans.labels(), (std::vector<int>{0, 0, 1}));
    EXPECT_FLOAT_EQ(kMeans.centers()[0], 0.75f);
    EXPECT_FLOAT_EQ(kMeans.centers()[1], 3.0f);
}

TEST(KMeans, RisingDistortionRestoresTheCentresBeforeTheMove)
{
    // Start 16/3 and 32/3 with distortion 12.33; the means 2.5 and 12 give
    // 13 (the mean does not minimise absolute distances), so the start
    // centres come back after the first move.
    const CKMeans kMeans = clustered(2, {0.0f, 5.0f, 10.0f, 10.0f, 16.0f});
    const float step = 16.0f / 3.0f;
    EXPECT_EQ(kMeans.centers()[0], step);
    EXPECT_EQ(kMeans.centers()[1], 2.0f * step);
    EXPECT_EQ(kMeans.rounds(), 1);
    EXPECT_EQ(kMeans.labels(), (std::vector<int>{0, 0, 1, 1, 1}));
}

TEST(KMeans, DegenerateListsKeepFiniteCentres)
{
    struct Case {
        const char* what;
        int k;
        std::vector<float> values;
        std::vector<float> centers;
    } cases[] = {
        // Centre 1 (0.5) receives no value and keeps its place.
        {"empty cluster", 3, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 1.0f}},
        {"constant list", 3, {2.0f, 2.0f, 2.0f}, {2.0f, 2.0f, 2.0f}},
        {"fewer values than clusters", 4, {1.0f, 3.0f}, {1.0f, 1.8f, 2.2f, 3.0f}},
        {"one value", 2, {5.0f}, {5.0f, 5.0f}},
    };
    for (const Case& c : cases) {
        const CKMeans kMeans = clustered(c.k, c.values);
        ASSERT_EQ(kMeans.centers().size(), c.centers.size()) << c.what;
        for (std::size_t j = 0; j < c.centers.size(); ++j)
            EXPECT_FLOAT_EQ(kMeans.centers()[j], c.centers[j]) << c.what << " centre " << j;
    }
}

TEST(KMeans, RefusesWhatCannotBeClustered)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> withNaN{0.0f, nan, 1.0f}, withInf{0.0f, inf}, some{1.0f, 2.0f};
    EXPECT_FALSE(CKMeans(2, nullptr, 0).cluster());
    EXPECT_FALSE(CKMeans(0, some.data(), 2).cluster());
    EXPECT_FALSE(CKMeans(-1, some.data(), 2).cluster());
    EXPECT_FALSE(CKMeans(2, withNaN.data(), 3).cluster());
    EXPECT_FALSE(CKMeans(2, withInf.data(), 2).cluster());
    const std::vector<float> huge{-3e38f, 3e38f};
    EXPECT_FALSE(CKMeans(2, huge.data(), 2).cluster());
}

}  // namespace
