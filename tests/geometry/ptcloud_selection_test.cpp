// Selecting cloud points by window rectangle and circle, and clearing.
#include "geometry/PtCloud.h"
#include "geometry/ScreenProjection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Identity matrices and a 100 x 100 viewport: model (x, y) in [-1, 1] maps
// to window ((x + 1) * 50, (y + 1) * 50).
ScreenProjection Orthographic()
{
    // Only the viewport is set; the matrices keep whatever the default-constructed
    // ScreenProjection holds, which the mapping above relies on.
    ScreenProjection p;
    // A viewport origin of (0, 0) adds no offset, so model x = 0.2 lands at window (0.2 + 1) * 50
    // = 60.
    p.m_viewport[0] = 0;
    p.m_viewport[1] = 0;
    p.m_viewport[2] = 100;
    p.m_viewport[3] = 100;
    return p;
}

// Points at window (10, 10), (50, 50), (60, 50), (90, 90) and (30, 50).
void FillCloud(Pts::CPtCloud& cloud)
{
    // The z values differ, but the mapping ignores depth: (0.2, 0, -0.5) still lands at (60, 50),
    // beside (0, 0, 0.5) at (50, 50).
    for (const Vector3& p : std::vector<Vector3>{{-0.8f, -0.8f, 0.0f}, {0.0f, 0.0f, 0.5f}, {0.2f, 0.0f, -0.5f},
                                                 {0.8f, 0.8f, 0.0f}, {-0.4f, 0.0f, 0.0f}})
        cloud.AddPoint(new Pts::CPoint(p));
}

// Indices come out in ascending order, so expected lists must be written sorted.
std::vector<int> Selected(const Pts::CPtCloud& cloud)
{
    std::vector<int> out;
    for (int i = 0; i < cloud.PointCount(); ++i)
        if (cloud.Point(i).m_bSelected)
            out.push_back(i);
    return out;
}

// For a circle, (x0, y0) is the centre and (x1, y1) a point on it: (50, 50) through (61, 50) gives
// radius 11, which holds (60, 50) at distance 10.
struct RegionCase {
    const char* name;
    bool circle;
    int x0, y0, x1, y1;
    std::vector<int> selected;
};

class CloudRegions : public ::testing::TestWithParam<RegionCase> {};

TEST_P(CloudRegions, SelectPointsStrictlyInside)
{
    const RegionCase& c = GetParam();
    Pts::CPtCloud cloud;
    FillCloud(cloud);
    // The return value counts points newly marked by this call, so it must match the size of the
    // expected list on a fresh cloud.
    const int added = c.circle ? Pts::SelectPointsInCircle(cloud, Orthographic(), c.x0, c.y0, c.x1, c.y1)
                               : Pts::SelectPointsInRect(cloud, Orthographic(), c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(Selected(cloud), c.selected);
    EXPECT_EQ(added, static_cast<int>(c.selected.size()));
    // The same region again adds nothing.
    const int again = c.circle ? Pts::SelectPointsInCircle(cloud, Orthographic(), c.x0, c.y0, c.x1, c.y1)
                               : Pts::SelectPointsInRect(cloud, Orthographic(), c.x0, c.y0, c.x1, c.y1);
    // Points already marked are not counted again.
    EXPECT_EQ(again, 0);
}

// Cases on a boundary: x0 = 50 passes through point 1 at (50, 50), and a radius-10 circle about
// (50, 50) passes through point 2 at (60, 50); strict tests leave both out.
INSTANTIATE_TEST_SUITE_P(
    Regions, CloudRegions,
    ::testing::Values(RegionCase{"RectAroundMiddle", false, 40, 40, 70, 60, {1, 2}},
                      RegionCase{"RectCornersReversed", false, 70, 60, 40, 40, {1, 2}},
                      RegionCase{"RectEdgeThroughPointExcludesIt", false, 50, 40, 70, 60, {2}},
                      RegionCase{"ZeroWidthRect", false, 50, 0, 50, 100, {}},
                      RegionCase{"WholeView", false, -1, -1, 101, 101, {0, 1, 2, 3, 4}},
                      RegionCase{"Circle", true, 50, 50, 61, 50, {1, 2}},
                      RegionCase{"CircleThroughPointExcludesIt", true, 50, 50, 60, 50, {1}},
                      RegionCase{"CircleOfRadiusZero", true, 50, 50, 50, 50, {}},
                      RegionCase{"CircleMissingEverything", true, 75, 20, 80, 20, {}}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

// The rectangle holds only point 0 at (10, 10) and the radius-5 circle about (90, 90) only point
// 3; the second call keeps the first call's mark.
TEST(CloudSelection, AddsToEarlierMarksAndClearsOnlyForVertices)
{
    Pts::CPtCloud cloud;
    FillCloud(cloud);
    Pts::SelectPointsInRect(cloud, Orthographic(), 0, 0, 20, 20);
    Pts::SelectPointsInCircle(cloud, Orthographic(), 90, 90, 95, 90);
    EXPECT_EQ(Selected(cloud), (std::vector<int>{0, 3}));
    cloud.ClearSelection(1);  // faces: a cloud has none
    EXPECT_EQ(Selected(cloud), (std::vector<int>{0, 3}));
    cloud.ClearSelection(-1);
    EXPECT_TRUE(Selected(cloud).empty());
}

TEST(CloudSelection, OtherSelectionsDoNothing)
{
    Pts::CPtCloud cloud;
    FillCloud(cloud);
    // A cloud has no faces to pick, so single picking returns -1 and face selection marks no
    // point.
    EXPECT_EQ(cloud.SelectSingle(50, 50, true), -1);
    cloud.SelectFacesInRect(0, 0, 100, 100);
    EXPECT_TRUE(Selected(cloud).empty());
}

}  // namespace
