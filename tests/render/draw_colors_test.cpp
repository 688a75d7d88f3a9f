// Colour rules of the model drawings: which palette entry a part label gets
// and which colour-map entry a scalar gets, including the values the tables
// do not cover (negative labels, scalars outside [0, 1], NaN).
#include "render/DrawHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void ExpectSameColor(const Draw::Rgb& a, const Draw::Rgb& b)
{
    EXPECT_FLOAT_EQ(a.r, b.r);
    EXPECT_FLOAT_EQ(a.g, b.g);
    EXPECT_FLOAT_EQ(a.b, b.b);
}

TEST(LabelColor, WrapsEverySixtyLabels)
{
    Draw::Rgb five{}, sixtyFive{};
    ASSERT_TRUE(Draw::LabelColor(5, &five));
    ASSERT_TRUE(Draw::LabelColor(65, &sixtyFive));
    ExpectSameColor(five, sixtyFive);
    ExpectSameColor(five, {0.988f, 0.306f, 0.165f});

    for (int label : {0, 59, 60, 119, 1234567}) {
        Draw::Rgb c{};
        ASSERT_TRUE(Draw::LabelColor(label, &c)) << label;
        ExpectSameColor(c, Draw::PaletteEntry(label % 60));
    }
}

TEST(LabelColor, NegativeLabelsHaveNoColour)
{
    for (int label : {-1, -2, -60, std::numeric_limits<int>::min()}) {
        Draw::Rgb c{9.0f, 9.0f, 9.0f};
        EXPECT_FALSE(Draw::LabelColor(label, &c)) << label;
        EXPECT_EQ(c.r, 9.0f) << "untouched for " << label;
    }
}

TEST(PaletteEntry, NegativeIndexStaysInsideTheTable)
{
    ExpectSameColor(Draw::PaletteEntry(-1), Draw::PaletteEntry(59));
    ExpectSameColor(Draw::PaletteEntry(-60), Draw::PaletteEntry(0));
}

TEST(ColorMapIndex, TruncatesAndClamps)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        int index;
    } cases[] = {
        {0.0f, 0},     {0.005f, 0},  {0.01f, 1},    {0.5f, 50},   {0.57f, 57},
        {0.999f, 99},  {1.0f, 100},  {-0.25f, 0},   {-inf, 0},    {1.0001f, 100},
        {42.0f, 100},  {inf, 100},   {std::nanf(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Draw::ColorMapIndex(c.value), c.index) << "value " << c.value;
}

TEST(ColorMap, RunsFromBlueThroughGreenToRed)
{
    ExpectSameColor(Draw::ColorMapColor(0.0f), {0.0f, 0.0f, 1.0f});
    ExpectSameColor(Draw::ColorMapColor(0.5f), {0.0f, 1.0f, 0.0f});
    ExpectSameColor(Draw::ColorMapColor(1.0f), {1.0f, 0.0f, 0.0f});
    // Every entry mixes exactly two neighbouring primaries to full intensity.
    for (int k = 0; k < Draw::kColorMapSize; ++k) {
        const Draw::Rgb& c = Draw::ColorMapEntry(k);
        EXPECT_NEAR(c.r + c.g + c.b, 1.0f, 1e-6f) << k;
        EXPECT_TRUE(k <= 50 ? c.r == 0.0f : c.b == 0.0f) << k;
    }
    // Out-of-range entries clamp to the ends instead of reading past them.
    ExpectSameColor(Draw::ColorMapEntry(-5), Draw::ColorMapEntry(0));
    ExpectSameColor(Draw::ColorMapEntry(101), Draw::ColorMapEntry(100));
}

TEST(OverlayGeometry, LiftAndMarkerRadius)
{
    const Vector3 lifted = Draw::Lifted(Vector3(1.0f, 2.0f, 3.0f), Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(lifted.z, 3.0005f);
    EXPECT_FLOAT_EQ(lifted.x, 1.0f);
    // A unit-scaled model (diagonal 2) gets spheres of radius 0.004.
    const float s = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(Draw::MarkerSphereRadius(Vector3(-s, -s, -s), Vector3(s, s, s)), 0.004f, 1e-7f);
}

}  // namespace
