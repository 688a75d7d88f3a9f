// The vectorisable exp of the mixture fit against the library's exp.

#include "numerics/ExpNonPositive.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ExpOfNonPositive, MatchesTheLibraryOverTheWholeRange)
{
    double worst = 0.0;
    // The loop stops above -708, where exp(t) is still a normal double, so the relative error
    // stays meaningful. The odd step size samples many fractional offsets.
    for (double t = 0.0; t > -708.0; t -= 0.00731) {
        const double expected = std::exp(t);
        worst = std::max(worst, std::fabs(ExpOfNonPositive(t) - expected) / expected);
    }
    EXPECT_LT(worst, 1e-9);
    EXPECT_EQ(ExpOfNonPositive(0.0), 1.0);
    EXPECT_NEAR(ExpOfNonPositive(-std::log(2.0)), 0.5, 1e-15);
}

TEST(ExpOfNonPositive, FarBelowGivesATinyPositiveNumber)
{
    // Each result must stay positive but fall below 1e-307, small enough to round to 0 as a float.
    for (double t : {-708.5, -800.0, -1e6, -1e300}) {
        const double e = ExpOfNonPositive(t);
        EXPECT_GT(e, 0.0) << t;
        EXPECT_LT(e, 1e-307) << t;
        EXPECT_EQ(static_cast<float>(e), 0.0f) << t;
    }
}
