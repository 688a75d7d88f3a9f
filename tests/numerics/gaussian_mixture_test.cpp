// One-dimensional Gaussian mixtures: the k-means start, EM with its stop and
// restore rules, the printed form, recovery of a known mixture from samples,
// and degenerate input.

#include "numerics/GaussianMixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Redirects stdout around printMixture so its text can be compared or searched.
std::string printed(const CGaussianMixture& mixture)
{
    testing::internal::CaptureStdout();
    mixture.printMixture();
    return testing::internal::GetCapturedStdout();
}

// Passes the vector's data pointer and its size, cast to int.
CGaussianMixture mixtureOn(int k, const std::vector<float>& values)
{
    return CGaussianMixture(k, values.data(), static_cast<int>(values.size()));
}

// Checks each component's mean, variance and weight for finiteness; variance must also be positive
// and weight non-negative. The printed form is searched as well, since it must show no "nan" or
// "inf".
void expectFinite(const CGaussianMixture& mixture, const std::string& what)
{
    for (const GaussComponent& c : mixture.components()) {
        EXPECT_TRUE(std::isfinite(c.mean)) << what;
        EXPECT_TRUE(std::isfinite(c.variance) && c.variance > 0.0f) << what;
        EXPECT_TRUE(std::isfinite(c.weight) && c.weight >= 0.0f) << what;
    }
    const std::string text = printed(mixture);
    EXPECT_EQ(text.find("nan"), std::string::npos) << what << "\n" << text;
    EXPECT_EQ(text.find("inf"), std::string::npos) << what << "\n" << text;
}

TEST(GaussianDensity, FollowsTheNormalDensityAndIsZeroWithoutVariance)
{
    // 6.2831852 is the constant for 2π used here and in oneEmStep. At x = 3, mean 1, variance 4:
    // (3 - 1)^2 / 4 = 1, so the density is exp(-0.5) / sqrt(8π).
    EXPECT_NEAR(GaussianDensity(0.0f, 0.0f, 1.0f), 1.0 / std::sqrt(6.2831852), 1e-7);
    EXPECT_NEAR(GaussianDensity(3.0f, 1.0f, 4.0f), std::exp(-0.5) / std::sqrt(4.0 * 6.2831852), 1e-7);
    EXPECT_EQ(GaussianDensity(1.0f, 1.0f, 0.0f), 0.0f);
    EXPECT_EQ(GaussianDensity(1.0f, 1.0f, -1.0f), 0.0f);
    // (100 - 0)^2 / 1e-4 / 2 = 5e7, so the exponential underflows to 0 in float instead of giving
    // NaN.
    EXPECT_EQ(GaussianDensity(100.0f, 0.0f, 1e-4f), 0.0f);  // underflows, no NaN
}

TEST(GaussianMixture, TwoPairsStartFromKMeansAndStaySymmetric)
{
    // k-means splits the values into {0, 0.2} and {0.8, 1}: means 0.1 and 0.9, variance ((0.1)^2 +
    // (0.1)^2) / 2 = 0.01, and weight 2 of 4 = 0.5.
    const std::vector<float> values{0.0f, 0.2f, 0.8f, 1.0f};
    CGaussianMixture mixture = mixtureOn(2, values);
    ASSERT_TRUE(mixture.startFromKMeans());
    EXPECT_FLOAT_EQ(mixture.component(0).mean, 0.1f);
    EXPECT_FLOAT_EQ(mixture.component(1).mean, 0.9f);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(mixture.component(k).variance, 0.01f, 1e-7);
        EXPECT_FLOAT_EQ(mixture.component(k).weight, 0.5f);
    }

    ASSERT_TRUE(mixture.fit());
    // The data is symmetric about 0.5, so EM must keep the means summing to 1 and the variances
    // equal.
    EXPECT_NEAR(mixture.component(0).mean + mixture.component(1).mean, 1.0f, 1e-6);
    EXPECT_NEAR(mixture.component(0).mean, 0.1f, 1e-3);
    EXPECT_NEAR(mixture.component(0).variance, mixture.component(1).variance, 1e-7);
    EXPECT_FLOAT_EQ(mixture.component(0).weight, 0.5f);
    EXPECT_FLOAT_EQ(mixture.component(1).weight, 0.5f);
}

// One EM step from `start`, computed literally in double.
std::vector<GaussComponent> oneEmStep(const std::vector<float>& x, const std::vector<GaussComponent>& start)
{
    // E-step: each value's responsibilities are weight times density, divided by their sum.
    // M-step: the mean is the responsibility-weighted average. The variance is taken about that
    // new mean, rounded to float, so the mean must be set before the squares are summed. The
    // weight is the summed responsibility divided by the number of values.
    const std::size_t nK = start.size();
    std::vector<double> n(nK, 0.0), sum(nK, 0.0), squares(nK, 0.0);
    std::vector<std::vector<double>> r(x.size(), std::vector<double>(nK));
    for (std::size_t i = 0; i < x.size(); ++i) {
        double l = 0.0;
        for (std::size_t k = 0; k < nK; ++k) {
            const double d = x[i] - start[k].mean;
            r[i][k] = start[k].weight * std::exp(-0.5 * d * d / start[k].variance) /
                      std::sqrt(start[k].variance * 6.2831852);
            l += r[i][k];
        }
        for (std::size_t k = 0; k < nK; ++k) {
            r[i][k] /= l;
            n[k] += r[i][k];
            sum[k] += r[i][k] * x[i];
        }
    }
    std::vector<GaussComponent> next(nK);
    for (std::size_t k = 0; k < nK; ++k) {
        next[k].mean = static_cast<float>(sum[k] / n[k]);
        for (std::size_t i = 0; i < x.size(); ++i)
            squares[k] += r[i][k] * (x[i] - next[k].mean) * (x[i] - next[k].mean);
        next[k].variance = static_cast<float>(squares[k] / n[k]);
        next[k].weight = static_cast<float>(n[k] / static_cast<double>(x.size()));
    }
    return next;
}

TEST(GaussianMixture, FallingLogLikelihoodRestoresTheParametersOfTheFirstStep)
{
    // Weights summing to 2 inflate the start's likelihood by 2 per value; the
    // first EM step normalises them, so the first repetition's likelihood is
    // lower by about 4 ln 2 and the fit ends with the first step's parameters.
    const std::vector<float> values{0.0f, 0.2f, 0.8f, 1.0f};
    // Both start weights are 1, so they sum to 2 rather than 1.
    const std::vector<GaussComponent> start{{0.15f, 0.02f, 1.0f}, {0.85f, 0.02f, 1.0f}};
    CGaussianMixture mixture = mixtureOn(2, values);
    ASSERT_TRUE(mixture.fitFrom(start));
    // Two steps ran, but only the first was kept: the fit restored the parameters it had after
    // step one, which oneEmStep reproduces.
    EXPECT_EQ(mixture.stepsRun(), 2);
    EXPECT_EQ(mixture.stepsKept(), 1);
    const std::vector<GaussComponent> expected = oneEmStep(values, start);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(mixture.component(k).mean, expected[k].mean, 1e-6) << k;
        EXPECT_NEAR(mixture.component(k).variance, expected[k].variance, 1e-7) << k;
        EXPECT_NEAR(mixture.component(k).weight, expected[k].weight, 1e-6) << k;
    }
}

TEST(GaussianMixture, OneStepOverSeveralBlocksMatchesTheLiteralStep)
{
    // 1001 values: several blocks of values and a last one of odd length.
    // Weights summing to 3 make the fit keep exactly its first step.
    std::vector<float> values;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    for (int i = 0; i < 1001; ++i)
        values.push_back(uniform(random) * uniform(random));
    // Start weights 1 + 1 + 1 = 3 give the same likelihood drop after the first step as in the
    // previous test.
    const std::vector<GaussComponent> start{{0.1f, 0.01f, 1.0f}, {0.4f, 0.02f, 1.0f}, {0.8f, 0.05f, 1.0f}};
    CGaussianMixture mixture = mixtureOn(3, values);
    ASSERT_TRUE(mixture.fitFrom(start));
    ASSERT_EQ(mixture.stepsKept(), 1);
    const std::vector<GaussComponent> expected = oneEmStep(values, start);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(mixture.component(k).mean, expected[k].mean, 1e-6) << k;
        EXPECT_NEAR(mixture.component(k).variance, expected[k].variance, 1e-7) << k;
        EXPECT_NEAR(mixture.component(k).weight, expected[k].weight, 1e-6) << k;
    }
}

TEST(GaussianMixture, StopsWhenTheLogLikelihoodSettles)
{
    // From a proper start EM keeps every step and stops on the tolerance.
    const std::vector<float> values{0.0f, 0.1f, 0.25f, 0.7f, 0.8f, 1.0f};
    CGaussianMixture mixture = mixtureOn(2, values);
    ASSERT_TRUE(mixture.fit());
    EXPECT_EQ(mixture.stepsRun(), mixture.stepsKept());
    EXPECT_GT(mixture.stepsKept(), 1);
    // The count stays below 1001, so the fit stopped on its own rather than running on.
    EXPECT_LT(mixture.stepsKept(), 1001);
}

TEST(GaussianMixture, PrintsOneBlockPerComponent)
{
    // Two clusters of equal values: variance 0 floored at 1e-6 of the squared
    // range (4), means on the values, equal weights.
    CGaussianMixture mixture = mixtureOn(2, {1.0f, 1.0f, 3.0f, 3.0f});
    ASSERT_TRUE(mixture.fit());
    EXPECT_EQ(printed(mixture),
              "\n### GMM ###\n"
              " The # 0 gaussian : \n"
              "\tMu          : 1\n"
              "\tCov         : 4e-06\n"
              "\tMixing Coef : 0.5\n"
              " The # 1 gaussian : \n"
              "\tMu          : 3\n"
              "\tCov         : 4e-06\n"
              "\tMixing Coef : 0.5\n");
}

TEST(GaussianMixture, RecoversTwoWellSeparatedGaussiansFromSamples)
{
    struct Source {
        double mean, sd, weight;
    };
    const Source sources[2] = {{0.25, 0.05, 0.3}, {0.75, 0.08, 0.7}};
    const int n = 20000;
    // A fixed seed keeps the sample fixed, so the 4-standard-error bounds below are checked on one
    // known draw.
    std::mt19937 random(20261213);
    std::bernoulli_distribution second(sources[1].weight);
    std::vector<float> values;
    for (int i = 0; i < n; ++i) {
        const Source& s = sources[second(random) ? 1 : 0];
        values.push_back(static_cast<float>(std::normal_distribution<double>(s.mean, s.sd)(random)));
    }
    CGaussianMixture mixture = mixtureOn(2, values);
    ASSERT_TRUE(mixture.fit());
    for (int k = 0; k < 2; ++k) {
        const Source& s = sources[k];
        // count is the expected sample size of component k. For the first source, 20000 * 0.3 =
        // 6000, so the mean bound is 4 * 0.05 / sqrt(6000) ≈ 0.0026. The variance bound is 4 *
        // 0.0025 * sqrt(2 / 6000) ≈ 1.8e-4. Index k must match the source order, so components are
        // expected to come out sorted by mean.
        const double count = n * s.weight;
        const double variance = s.sd * s.sd;
        // Four standard errors of each estimate.
        EXPECT_NEAR(mixture.component(k).mean, s.mean, 4 * s.sd / std::sqrt(count)) << k;
        EXPECT_NEAR(mixture.component(k).variance, variance, 4 * variance * std::sqrt(2 / count)) << k;
        // For the first source the weight bound is 4 * sqrt(0.3 * 0.7 / 20000) ≈ 0.013.
        EXPECT_NEAR(mixture.component(k).weight, s.weight, 4 * std::sqrt(s.weight * (1 - s.weight) / n)) << k;
    }
}

TEST(GaussianMixture, DegenerateInputGivesFiniteParameters)
{
    struct Case {
        const char* what;
        int k;
        std::vector<float> values;
    } cases[] = {
        {"fewer values than components", 3, {0.5f, 0.7f}},
        {"one value", 3, {0.5f}},
        {"constant list", 3, {2.0f, 2.0f, 2.0f, 2.0f}},
        {"clusters of equal values", 3, {0.0f, 0.0f, 1.0f, 1.0f, 1.0f}},
        {"one far value", 2, {0.0f, 0.001f, 0.002f, 0.003f, 0.004f, 1000.0f}},
        {"large values", 2, {-1e18f, 1e18f, 0.0f}},
    };
    // Every degenerate case must still fit, give finite parameters, and have weights summing to 1
    // within 1e-5.
    for (const Case& c : cases) {
        CGaussianMixture mixture = mixtureOn(c.k, c.values);
        ASSERT_TRUE(mixture.fit()) << c.what;
        expectFinite(mixture, c.what);
        float weights = 0.0f;
        for (const GaussComponent& component : mixture.components())
            weights += component.weight;
        EXPECT_NEAR(weights, 1.0f, 1e-5) << c.what;
    }
    // A constant list: one component holds every value.
    CGaussianMixture constant = mixtureOn(3, {2.0f, 2.0f, 2.0f, 2.0f});
    ASSERT_TRUE(constant.fit());
    // Exact equality: the values are all 2, so component 0 takes all of them at the mean 2 with
    // weight 1.
    EXPECT_EQ(constant.component(0).mean, 2.0f);
    EXPECT_EQ(constant.component(0).weight, 1.0f);
}

TEST(GaussianMixture, ValueOfZeroDensityEverywhereTakesNoPart)
{
    // 1.0 lies thousands of standard deviations from both components: it has
    // density 0 under each and leaves the estimates of the others alone.
    const std::vector<float> values{0.0f, 0.002f, 0.1f, 0.102f, 1.0f};
    CGaussianMixture mixture = mixtureOn(2, values);
    // Start variances of 1e-6 put 1.0 about 900 standard deviations from the nearer component, far
    // enough for its density to be 0 under both. Component 0's mean 0.001 is the average of 0 and
    // 0.002.
    ASSERT_TRUE(mixture.fitFrom({{0.001f, 1e-6f, 0.5f}, {0.101f, 1e-6f, 0.5f}}));
    expectFinite(mixture, "zero density");
    EXPECT_NEAR(mixture.component(0).mean, 0.001f, 1e-6);
    EXPECT_NEAR(mixture.component(1).mean, 0.101f, 1e-6);
    EXPECT_NEAR(mixture.component(0).weight, 0.4f, 1e-6);  // 2 of the 5 values
}

TEST(GaussianMixture, RefusesWhatCannotBeFitted)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int k;
        std::vector<float> values;
    } cases[] = {
        {"no value", 2, {}},
        {"no component", 0, {1.0f, 2.0f}},
        {"NaN", 2, {1.0f, nan}},
        {"infinity", 2, {1.0f, std::numeric_limits<float>::infinity()}},
        {"beyond 1e18", 2, {1.0f, 3e38f}},
    };
    // A refused fit must leave each component's mean, variance and weight adding up to zero.
    for (const Case& c : cases) {
        CGaussianMixture mixture = mixtureOn(c.k, c.values);
        EXPECT_FALSE(mixture.fit()) << c.what;
        for (const GaussComponent& component : mixture.components())
            EXPECT_EQ(component.mean + component.variance + component.weight, 0.0f) << c.what;
    }
    CGaussianMixture mixture = mixtureOn(2, {1.0f, 2.0f});
    // fitFrom must also refuse a start whose component count differs from the mixture's, and a
    // start with a NaN mean.
    EXPECT_FALSE(mixture.fitFrom({{1.0f, 1.0f, 1.0f}})) << "one start component for two";
    EXPECT_FALSE(mixture.fitFrom({{nan, 1.0f, 0.5f}, {2.0f, 1.0f, 0.5f}})) << "NaN start";
}

}  // namespace
