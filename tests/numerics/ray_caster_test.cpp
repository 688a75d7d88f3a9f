// CRayCaster on a unit cube (two triangles per face, outward corners):
// distances to the walls, the back-face rule that lets a ray pass through
// walls it meets from outside, the skipped start triangle, misses, and the
// same hits from many threads at once as from one.
#include "numerics/RayCaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

struct Soup {
    std::vector<float> positions;
    std::vector<int> corners;
};

// The cube [0, 1]^3; triangles 2f and 2f+1 form face f: bottom (z = 0),
// top, front (y = 0), back, left (x = 0), right.
Soup cube()
{
    Soup s;
    s.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    s.corners = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                 3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    return s;
}

CRayCaster::Ray ray(float ox, float oy, float oz, float dx, float dy, float dz)
{
    CRayCaster::Ray r;
    r.origin[0] = ox;
    r.origin[1] = oy;
    r.origin[2] = oz;
    r.direction[0] = dx;
    r.direction[1] = dy;
    r.direction[2] = dz;
    return r;
}

}  // namespace

TEST(RayCaster, HitsTheNearestWallAtItsDistance)
{
    const Soup s = cube();
    const CRayCaster caster(s.positions, s.corners);
    ASSERT_TRUE(caster.Ready()) << caster.Error();
    struct Case {
        CRayCaster::Ray ray;
        int face;  // expected face (triangle / 2)
        float distance;
    };
    const Case cases[] = {
        {ray(0.3f, 0.4f, 0.5f, 0, 0, -1), 0, 0.5f},     // down to the bottom
        {ray(0.3f, 0.4f, 0.25f, 0, 0, 1), 1, 0.75f},    // up to the top
        {ray(0.3f, 0.4f, 0.5f, 1, 0, 0), 5, 0.7f},      // right
        {ray(0.3f, 0.4f, 0.5f, 0, -2, 0), 2, 0.2f},     // direction of length 2: distance in its units
        {ray(-1.0f, 0.5f, 0.5f, 1, 0, 0), 4, 1.0f},     // from outside, the left wall's front
    };
    for (const Case& c : cases) {
        const CRayCaster::Hit hit = caster.FirstHit(c.ray);
        ASSERT_GE(hit.triangle, 0);
        EXPECT_EQ(hit.triangle / 2, c.face);
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
    }
}

TEST(RayCaster, BackOnlyPassesWallsSeenFromOutsideAndSkipsTheStartTriangle)
{
    const Soup s = cube();
    const CRayCaster caster(s.positions, s.corners);
    // From outside on the left, facing the cube: the left wall is met from
    // outside and passed; the ray stops where it leaves, at the right wall.
    CRayCaster::Ray r = ray(-1.0f, 0.5f, 0.4f, 1, 0, 0);
    r.facing = CRayCaster::Facing::BackOnly;
    CRayCaster::Hit hit = caster.FirstHit(r);
    EXPECT_EQ(hit.triangle / 2, 5);
    EXPECT_NEAR(hit.distance, 2.0f, 1e-5f);

    // Starting on the bottom triangle 0 and looking up through the inside.
    r = ray(0.6f, 0.3f, 0.0f, 0, 0, 1);
    r.facing = CRayCaster::Facing::BackOnly;
    r.skipTriangle = 0;
    hit = caster.FirstHit(r);
    EXPECT_EQ(hit.triangle / 2, 1);
    EXPECT_NEAR(hit.distance, 1.0f, 1e-5f);

    // tFar short of every wall, and a ray pointing away from the cube.
    r = ray(0.5f, 0.5f, 0.5f, 0, 0, 1);
    r.tFar = 0.25f;
    EXPECT_EQ(caster.FirstHit(r).triangle, -1);
    EXPECT_EQ(caster.FirstHit(ray(2, 2, 2, 1, 0, 0)).triangle, -1);
    EXPECT_TRUE(std::isinf(caster.FirstHit(ray(2, 2, 2, 1, 0, 0)).distance));
}

TEST(RayCaster, ManyThreadsGetTheHitsOfOne)
{
    const Soup s = cube();
    const CRayCaster caster(s.positions, s.corners);
    std::vector<CRayCaster::Ray> rays;
    for (int i = 0; i < 400; ++i) {
        const float a = 0.05f * i, b = 0.031f * i;
        CRayCaster::Ray r = ray(0.5f, 0.5f, 0.5f, std::cos(a) * std::sin(b + 0.1f), std::sin(a) * std::sin(b + 0.1f),
                                std::cos(b + 0.1f));
        r.facing = i % 2 ? CRayCaster::Facing::BackOnly : CRayCaster::Facing::Any;
        rays.push_back(r);
    }
    std::vector<CRayCaster::Hit> serial;
    for (const auto& r : rays)
        serial.push_back(caster.FirstHit(r));
    std::vector<std::vector<CRayCaster::Hit>> parallel(4, std::vector<CRayCaster::Hit>(rays.size()));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t i = 0; i < rays.size(); ++i)
                parallel[t][i] = caster.FirstHit(rays[i]);
        });
    for (auto& t : threads)
        t.join();
    for (const auto& hits : parallel)
        for (std::size_t i = 0; i < rays.size(); ++i) {
            EXPECT_EQ(hits[i].triangle, serial[i].triangle);
            EXPECT_EQ(hits[i].distance, serial[i].distance);
            EXPECT_GE(serial[i].triangle, 0);  // every ray from the centre leaves the cube
        }
}

TEST(RayCaster, AnEmptySceneMissesEverything)
{
    const CRayCaster caster({}, {});
    EXPECT_EQ(caster.FirstHit(ray(0, 0, 0, 1, 0, 0)).triangle, -1);
}
