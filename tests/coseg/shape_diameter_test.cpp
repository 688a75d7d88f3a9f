// The shape diameter on shapes whose thickness is known: a long cylinder of
// radius r gives 2r away from its caps; a sphere gives the same value on
// every triangle, the one the ray rules make of its chords 2R cos(theta)
// (short of the diameter: every ray but the axis one is a shorter chord);
// an open sheet, where every ray misses, falls back without NaN. The cone's
// rays, one thread against all, and parameters out of range.
#include "coseg/ShapeDiameter.h"

#include "RoundMeshes.h"
#include "geometry/TriMesh.h"
#include "ShapeMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<float> sdfOf(const Tri::CTriMesh& mesh, ShapeDiameter::Params params = {})
{
    std::vector<float> values;
    std::string why;
    EXPECT_TRUE(ShapeDiameter::Compute(mesh, params, values, why)) << why;
    return values;
}

// What the rules make of a sphere of diameter d: chords d cos(theta) of the
// cone's rays, those within one deviation of the median averaged with the
// rays' weights.
double sphereValue(double d, const ShapeDiameter::Params& params)
{
    std::vector<std::pair<double, double>> lw;
    for (const auto& ray : ShapeDiameter::ConeRays(params.rays, params.coneAngleDegrees))
        lw.emplace_back(d * ray.z, ray.weight);
    std::vector<double> sorted;
    double mean = 0;
    for (const auto& x : lw) {
        sorted.push_back(x.first);
        mean += x.first;
    }
    mean /= lw.size();
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    const double median = n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
    double var = 0;
    for (double l : sorted)
        var += (l - mean) * (l - mean);
    const double sd = std::sqrt(var / n);
    double sum = 0, w = 0;
    for (const auto& [l, weight] : lw)
        if (std::fabs(l - median) <= sd) {
            sum += weight * l;
            w += weight;
        }
    return sum / w;
}

}  // namespace

TEST(ShapeDiameter, ConeRaysStartOnTheAxisAndStayInTheCone)
{
    const auto rays = ShapeDiameter::ConeRays(30, 120.0);
    ASSERT_EQ(rays.size(), 30u);
    EXPECT_DOUBLE_EQ(rays[0].z, 1.0);
    EXPECT_DOUBLE_EQ(rays[0].weight, 1.0);
    for (std::size_t i = 1; i < rays.size(); ++i) {
        const auto& r = rays[i];
        EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z, 1.0, 1e-12);
        const double angle = std::acos(r.z) * 180.0 / kPi;
        EXPECT_GT(angle, 0.0);
        EXPECT_LT(angle, 60.0);
        EXPECT_LT(r.weight, rays[i - 1].weight);  // farther out, lighter
    }
}

TEST(ShapeDiameter, LongCylinderMeasuresItsDiameterAwayFromTheCaps)
{
    const float r = 0.5f, length = 8.0f;
    Tri::CTriMesh mesh;
    segtest::build(mesh, roundtest::cylinder(r, length, 64));
    const std::vector<float> sdf = sdfOf(mesh);
    int checked = 0;
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const Tri::CTriangle& tri = mesh.m_pTriangles[t];
        if (std::fabs(tri.m_center.z) > length / 2 - 4 * r || std::fabs(tri.m_normal.z) > 0.5f)
            continue;  // near a cap, or on one
        ++checked;
        EXPECT_NEAR(sdf[t], 2 * r, 0.02 * 2 * r) << "triangle " << t << " at z = " << tri.m_center.z;
    }
    EXPECT_GT(checked, mesh.m_nTriangles / 3);
}

TEST(ShapeDiameter, SphereGivesOneValueOnEveryTriangle)
{
    const float radius = 0.8f;
    Tri::CTriMesh mesh;
    segtest::build(mesh, roundtest::sphere(4, radius));
    const ShapeDiameter::Params params;
    const double expected = sphereValue(2 * radius, params);
    EXPECT_GT(expected, 0.7 * 2 * radius);
    EXPECT_LT(expected, 0.85 * 2 * radius);
    for (float v : sdfOf(mesh, params))
        EXPECT_NEAR(v, expected, 0.02 * expected);
}

TEST(ShapeDiameter, SameValuesOnOneThreadAndOnAll)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::ellipsoid(24, 48, 1.0f, 0.5f, 0.3f));
    ShapeDiameter::Params one;
    one.threads = 1;
    ShapeDiameter::Params all;
    all.threads = 0;
    EXPECT_EQ(sdfOf(mesh, one), sdfOf(mesh, all));
    EXPECT_EQ(sdfOf(mesh, all), sdfOf(mesh, all));
}

TEST(ShapeDiameter, OpenSheetWhereEveryRayMissesGetsNoNaN)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::grid(6));
    for (float v : sdfOf(mesh))
        EXPECT_EQ(v, 0.0f);

    // A flat sheet above a sphere: rays from the sheet downward reach the
    // sphere only from its outside (passed); the sheet takes the sphere's
    // smallest value, never NaN.
    Tri::CTriMesh joined;
    segtest::MeshShape sheet = shapetest::grid(4);
    for (auto& t : sheet.triangles)
        std::swap(t[1], t[2]);  // facing down, looking up: nothing above
    segtest::build(joined, shapetest::joined(roundtest::sphere(2, 0.5f), sheet, {-2, -2, 3}));
    const std::vector<float> sdf = sdfOf(joined);
    const float smallest = *std::min_element(sdf.begin(), sdf.begin() + 320);
    for (std::size_t t = 320; t < sdf.size(); ++t)
        EXPECT_EQ(sdf[t], smallest);
}

TEST(ShapeDiameter, RefusesParametersOutOfRange)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, segtest::cube());
    std::vector<float> values;
    std::string why;
    for (const auto& [rays, cone] : {std::pair<int, double>{0, 120.0}, {30, 0.0}, {30, 180.0}}) {
        ShapeDiameter::Params params;
        params.rays = rays;
        params.coneAngleDegrees = cone;
        EXPECT_FALSE(ShapeDiameter::Compute(mesh, params, values, why));
        EXPECT_FALSE(why.empty());
    }
}
