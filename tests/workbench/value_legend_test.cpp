// ValueLegendOf: which file values the blue and red ends of a value display
// stand for, from the file's values and the shown ones, for the scalings
// the loaders use (min-max, standardise then min-max, log) and for files
// with equal or non-finite values.
#include "coseg/CoSeg.h"
#include "workbench/ValueLegend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

std::vector<float> shownAfter(std::vector<float> values, void (*scale)(std::vector<float>&))
{
    scale(values);
    return values;
}

void standardizeThenMinMax(std::vector<float>& values)
{
    CCoSeg::standardizeValues(values);
    CCoSeg::normalizeMinMax(values);
}

}  // namespace

TEST(ValueLegend, AffineScalingsGiveTheFileValuesAtBothEnds)
{
    const std::vector<float> raw{2.0f, 7.5f, 3.0f, 4.25f, 6.0f};
    for (auto scale : {&CCoSeg::normalizeMinMax, &standardizeThenMinMax}) {
        const ValueLegend legend = ValueLegendOf(raw, shownAfter(raw, scale));
        EXPECT_TRUE(legend.valid);
        EXPECT_TRUE(legend.linear);
        EXPECT_NEAR(legend.atBlue, 2.0, 1e-4);
        EXPECT_NEAR(legend.atRed, 7.5, 1e-4);
        EXPECT_EQ(legend.low, 2.0);
        EXPECT_EQ(legend.high, 7.5);
    }
    // Values shown as they are (no scaling): blue is 0 and red 1 in the
    // file's units, whatever the file's range.
    const std::vector<float> asIs{0.25f, 0.5f, 0.75f};
    const ValueLegend plain = ValueLegendOf(asIs, asIs);
    EXPECT_NEAR(plain.atBlue, 0.0, 1e-6);
    EXPECT_NEAR(plain.atRed, 1.0, 1e-6);
    EXPECT_EQ(plain.low, 0.25);
}

TEST(ValueLegend, ALogScaleIsNotLinearAndNamesTheValuesNearestTheEnds)
{
    const std::vector<float> raw{1.0f, 10.0f, 100.0f, 1000.0f};
    const ValueLegend legend = ValueLegendOf(raw, shownAfter(raw, &CCoSeg::normalizeLog));
    EXPECT_TRUE(legend.valid);
    EXPECT_FALSE(legend.linear);
    EXPECT_EQ(legend.atBlue, 1.0);
    EXPECT_EQ(legend.atRed, 1000.0);
}

TEST(ValueLegend, EqualNonFiniteAndMissingValues)
{
    const ValueLegend equal = ValueLegendOf({3.0f, 3.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(equal.valid);
    EXPECT_EQ(equal.atBlue, 3.0);
    EXPECT_EQ(equal.atRed, 3.0);

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ValueLegend skipped = ValueLegendOf({nan, 1.0f, inf, 3.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_TRUE(skipped.valid && skipped.linear);
    EXPECT_EQ(skipped.low, 1.0);
    EXPECT_EQ(skipped.high, 3.0);
    EXPECT_NEAR(skipped.atRed, 3.0, 1e-6);

    EXPECT_FALSE(ValueLegendOf({}, {}).valid);
    EXPECT_FALSE(ValueLegendOf({nan}, {0.5f}).valid);
}
