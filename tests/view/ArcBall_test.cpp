// CArcBall: mapping of widget positions, drag quaternions, accumulation of
// drags and the output matrix handed to OpenGL.
#include "view/ArcBall.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kEps = 1e-5f;
const double kPi = std::acos(-1.0);

// Rotation angle (radians, 0..2pi) of a unit quaternion.
double AngleOf(const ArcQuat& q)
{
    return 2.0 * std::acos(std::fmin(1.0, std::fabs(static_cast<double>(q.w))));
}

void ExpectIdentity(const float* m)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], (i % 5 == 0) ? 1.0f : 0.0f, kEps) << "entry " << i;
}

// One full drag: press, drag, release.
void Drag(CArcBall& ball, int x0, int y0, int x1, int y1, int w, int h)
{
    ball.MouseDown(x0, y0, w, h);
    ball.MouseDrag(x1, y1, w, h);
    ball.MouseUp(x1, y1, w, h);
}

}  // namespace

TEST(ArcBall, StartsAndResetsToIdentity)
{
    CArcBall ball;
    ExpectIdentity(ball.GetGLMatrix());
    Drag(ball, 300, 300, 420, 250, 600, 600);
    EXPECT_GT(AngleOf(ball.GetOrientation()), 0.1);
    ball.Reset();
    ExpectIdentity(ball.GetGLMatrix());
    EXPECT_FLOAT_EQ(ball.GetOrientation().w, 1.0f);
    EXPECT_FALSE(ball.IsDragging());
}

TEST(ArcBall, PressAndReleaseAtOnePointKeepOrientation)
{
    CArcBall ball;
    Drag(ball, 300, 300, 400, 300, 600, 600);  // some orientation first
    float before[16];
    for (int i = 0; i < 16; ++i)
        before[i] = ball.GetGLMatrix()[i];

    ball.MouseDown(123, 456, 600, 600);
    EXPECT_TRUE(ball.IsDragging());
    ball.MouseUp(123, 456, 600, 600);
    EXPECT_FALSE(ball.IsDragging());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(ball.GetGLMatrix()[i], before[i], kEps) << "entry " << i;
}

TEST(ArcBall, CentreToRimDragTurnsHalfAround)
{
    // Centre (0,0,1) to rim (1,0,0): a 90 degree arc, a 180 degree rotation
    // about the screen's vertical axis.
    CArcBall ball;
    Drag(ball, 300, 300, 600, 300, 600, 600);
    const ArcQuat& q = ball.GetOrientation();
    EXPECT_NEAR(q.w, 0.0f, kEps);
    EXPECT_NEAR(q.x, 0.0f, kEps);
    EXPECT_NEAR(std::fabs(q.y), 1.0f, kEps);
    EXPECT_NEAR(q.z, 0.0f, kEps);
    // Rotation by 180 degrees about y: diag(-1, 1, -1).
    const float* m = ball.GetGLMatrix();
    EXPECT_NEAR(m[0], -1.0f, kEps);
    EXPECT_NEAR(m[5], 1.0f, kEps);
    EXPECT_NEAR(m[10], -1.0f, kEps);
    EXPECT_NEAR(m[15], 1.0f, kEps);
}

TEST(ArcBall, MatrixRotatesTheSceneByTheOrientation)
{
    // From the rim point (1, 0, 0) to the window corner, which projects onto
    // the silhouette at 45 degrees: a quarter turn about +z, mapping x to y.
    CArcBall ball;
    Drag(ball, 600, 300, 600, 0, 600, 600);
    const ArcQuat& q = ball.GetOrientation();
    EXPECT_NEAR(AngleOf(q), kPi / 2.0, 1e-4);
    EXPECT_GT(q.z, 0.0f);
    // Column-major for glMultMatrixf: m[1] is row 1 of column 0 (x -> y),
    // m[4] row 0 of column 1 (y -> -x).
    const float* m = ball.GetGLMatrix();
    EXPECT_NEAR(m[0], 0.0f, kEps);
    EXPECT_NEAR(m[1], 1.0f, kEps);
    EXPECT_NEAR(m[4], -1.0f, kEps);
    EXPECT_NEAR(m[5], 0.0f, kEps);
    EXPECT_NEAR(m[10], 1.0f, kEps);
}

struct MappingCase {
    int x, y, w, h;
    float bx, by;
};

TEST(ArcBall, MapsWithWholeNumberAspectQuotient)
{
    const MappingCase cases[] = {
        {750, 300, 1000, 600, 0.5f, 0.0f},    // 1000 div 600 = 1
        {1000, 300, 1000, 600, 1.0f, 0.0f},
        {1900, 500, 1900, 1000, 1.0f, 0.0f},  // 1.9 wide: not stretched
        {2100, 500, 2100, 1000, 2.0f, 0.0f},  // 2.1 wide: stretched by 2
        {300, 0, 600, 600, 0.0f, 1.0f},       // top edge is +1 on the ball
        {300, 1200, 600, 1200, 0.0f, -2.0f},  // tall: y stretched by 2
        {0, 600, 600, 600, -1.0f, -1.0f},
    };
    for (const MappingCase& c : cases) {
        const ArcQuat m = CArcBall::MapToBall(c.x, c.y, c.w, c.h);
        EXPECT_NEAR(m.x, c.bx, kEps) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
        EXPECT_NEAR(m.y, c.by, kEps) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
        EXPECT_EQ(m.z, 0.0f);
        EXPECT_EQ(m.w, 0.0f);
    }
}

TEST(ArcBall, DragIn1000x600WindowFollowsMapping)
{
    // Centre to x = 750: ball point (0.5, 0, sqrt(0.75)), a 30 degree arc and
    // a 60 degree rotation. The real aspect ratio would give a wider arc.
    CArcBall ball;
    Drag(ball, 500, 300, 750, 300, 1000, 600);
    EXPECT_NEAR(AngleOf(ball.GetOrientation()), kPi / 3.0, 1e-4);
}

TEST(ArcBall, ZeroSizedWindowDoesNotBreak)
{
    CArcBall ball;
    Drag(ball, 0, 0, 5, 5, 0, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(ball.GetGLMatrix()[i]));
}

TEST(ArcBall, SuccessiveDragsAddUp)
{
    CArcBall once;
    Drag(once, 300, 300, 360, 300, 600, 600);
    const double single = AngleOf(once.GetOrientation());
    ASSERT_GT(single, 0.05);

    CArcBall twice;
    Drag(twice, 300, 300, 360, 300, 600, 600);
    Drag(twice, 300, 300, 360, 300, 600, 600);
    EXPECT_NEAR(AngleOf(twice.GetOrientation()), 2.0 * single, 1e-4);

    // Same axis: the two quaternions commute, so the vector part stays on y.
    EXPECT_NEAR(twice.GetOrientation().x, 0.0f, kEps);
    EXPECT_NEAR(twice.GetOrientation().z, 0.0f, kEps);
}

TEST(ArcBall, DragWithoutPressChangesNothing)
{
    CArcBall ball;
    ball.MouseDrag(500, 100, 600, 600);
    ExpectIdentity(ball.GetGLMatrix());
}

TEST(ArcBall, MatrixOnlyRefreshedByDragAndRelease)
{
    CArcBall ball;
    ball.MouseDown(300, 300, 600, 600);
    ball.MouseDrag(600, 300, 600, 600);
    const float afterDrag = ball.GetGLMatrix()[0];
    EXPECT_NEAR(afterDrag, -1.0f, kEps);
    // A second press restarts from the last released orientation (identity):
    // the orientation falls back, but the matrix waits for the next drag.
    ball.MouseDown(300, 300, 600, 600);
    EXPECT_NEAR(ball.GetGLMatrix()[0], afterDrag, kEps);
    ball.MouseUp(300, 300, 600, 600);
    ExpectIdentity(ball.GetGLMatrix());
}
