// Curvatures on meshes whose curvature is known: principal curvatures of a
// fine sphere (1/r, 1/r) and of a long cylinder away from its caps (1/r, 0)
// within 2 %, concave places negative; angle defects that sum to 2 pi times
// the Euler characteristic on closed meshes (Gauss-Bonnet: sphere, cube,
// torus, two pieces) and vanish inside a flat sheet; per-triangle values
// that are the mean of the corners'.
#include "coseg/SurfaceCurvature.h"

#include "RoundMeshes.h"
#include "ShapeMeshes.h"
#include "geometry/TriMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

// Used both to place the torus vertices and for the expected Gauss-Bonnet totals.
constexpr double kPi = 3.14159265358979323846;

// A torus (genus 1) of `rings` x `segments` quads split in two.
segtest::MeshShape torus(int rings, int segments)
{
    segtest::MeshShape m;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const double u = 2 * kPi * i / rings, v = 2 * kPi * j / segments;
            m.positions.push_back({static_cast<float>((2 + 0.6 * std::cos(v)) * std::cos(u)),
                                   static_cast<float>((2 + 0.6 * std::cos(v)) * std::sin(u)),
                                   static_cast<float>(0.6 * std::sin(v))});
        }
    // Indices wrap, so ring `rings` is ring 0 and the surface closes without duplicate seam
    // vertices.
    auto at = [&](int i, int j) { return (i % rings) * segments + (j % segments); };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // Each quad is split along its (i,j)-(i+1,j+1) diagonal, with both halves wound the
            // same way.
            m.triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            m.triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return m;
}

}  // namespace

// The tolerance 0.02/radius is 2 % of the expected 1/radius, so radius 1 and radius 0.25 are held
// to the same relative accuracy.
TEST(SurfaceCurvature, SphereBendsByOneOverItsRadiusEverywhere)
{
    for (float radius : {1.0f, 0.25f}) {
        Tri::CTriMesh mesh;
        segtest::build(mesh, roundtest::sphere(5, radius));
        const auto k = SurfaceCurvature::PrincipalCurvatures(mesh);
        // One maximal and one minimal value per vertex, with maximal never below minimal.
        ASSERT_EQ(k.maximal.size(), static_cast<std::size_t>(mesh.m_nVertices));
        for (int v = 0; v < mesh.m_nVertices; ++v) {
            EXPECT_NEAR(k.maximal[v], 1.0 / radius, 0.02 / radius) << "vertex " << v;
            EXPECT_NEAR(k.minimal[v], 1.0 / radius, 0.02 / radius) << "vertex " << v;
            EXPECT_GE(k.maximal[v], k.minimal[v]);
        }
    }
}

// Vertices with |z| > 2 (within 2r of a cap) are skipped, as are those with x²+y² < 0.125 (inside
// the flat cap disks). More than half the vertices must remain to be checked.
TEST(SurfaceCurvature, CylinderBendsRoundAndIsStraightAlong)
{
    const float r = 0.5f, length = 6.0f;
    Tri::CTriMesh mesh;
    segtest::build(mesh, roundtest::cylinder(r, length, 80));
    const auto k = SurfaceCurvature::PrincipalCurvatures(mesh);
    int checked = 0;
    for (int v = 0; v < mesh.m_nVertices; ++v) {
        const Vector3& p = mesh.m_pVertices[v].m_position;
        if (std::fabs(p.z) > length / 2 - 2 * r || p.x * p.x + p.y * p.y < 0.5f * r * r)
            continue;
        ++checked;
        EXPECT_NEAR(k.maximal[v], 1.0 / r, 0.02 / r) << "vertex " << v;
        EXPECT_NEAR(k.minimal[v], 0.0, 0.02 / r) << "vertex " << v;
    }
    EXPECT_GT(checked, mesh.m_nVertices / 2);
}

// Swapping two corners reverses every triangle, so the surface faces inward and both curvatures
// are expected near -1 rather than 1.
TEST(SurfaceCurvature, InsideOutSphereIsConcave)
{
    segtest::MeshShape shape = roundtest::sphere(3, 1.0f);
    for (auto& t : shape.triangles)
        std::swap(t[1], t[2]);
    Tri::CTriMesh mesh;
    segtest::build(mesh, shape);
    const auto k = SurfaceCurvature::PrincipalCurvatures(mesh);
    for (int v = 0; v < mesh.m_nVertices; ++v) {
        EXPECT_NEAR(k.maximal[v], -1.0, 0.05);
        EXPECT_NEAR(k.minimal[v], -1.0, 0.05);
    }
}

// Closed genus-0 shapes have characteristic 2, the torus 0, and two separate tetrahedra 2 + 2 = 4.
// The defect sum must equal 2π times that to 1e-6.
TEST(SurfaceCurvature, AngleDefectsSumToTwoPiTimesTheEulerCharacteristic)
{
    struct Case {
        const char* name;
        segtest::MeshShape shape;
        int euler;
    };
    const Case cases[] = {
        {"sphere", roundtest::sphere(3), 2},
        {"cube", segtest::cube(), 2},
        {"cylinder", roundtest::cylinder(0.5f, 3.0f, 24), 2},
        {"ellipsoid", shapetest::ellipsoid(12, 20, 1.0f, 0.4f, 0.7f), 2},
        {"torus", torus(30, 12), 0},
        {"two tetrahedra", segtest::twoTetrahedra(), 4},
    };
    for (const Case& c : cases) {
        Tri::CTriMesh mesh;
        segtest::build(mesh, c.shape);
        const std::vector<double> defects = SurfaceCurvature::AngleDefects(mesh);
        EXPECT_NEAR(std::accumulate(defects.begin(), defects.end(), 0.0), 2 * kPi * c.euler, 1e-6) << c.name;
    }
}

// On the 4 x 4 sheet, a corner's angles sum to π/2, so its defect is π - π/2 = π/2. Other border
// vertices sum to π (defect 0), and interior ones to 2π (defect 0).
TEST(SurfaceCurvature, FlatInsideAndPiMinusTheAnglesOnTheBoundary)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::grid(4));
    const std::vector<double> defects = SurfaceCurvature::AngleDefects(mesh);
    for (int v = 0; v < mesh.m_nVertices; ++v) {
        const Vector3& p = mesh.m_pVertices[v].m_position;
        // Exact comparison is sound because the grid coordinates are whole numbers.
        const bool corner = (p.x == 0 || p.x == 4) && (p.y == 0 || p.y == 4);
        // A corner of the square turns by pi/2; the rest of the border and
        // the inside are flat.
        EXPECT_NEAR(defects[v], corner ? kPi / 2 : 0.0, 1e-9) << "vertex " << v;
    }
}

// The per-triangle value must equal the double mean of its three corner defects, cast to float;
// EXPECT_FLOAT_EQ allows a few units in the last place.
TEST(SurfaceCurvature, TriangleValueIsTheMeanOfItsCorners)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::ellipsoid(8, 12, 1.0f, 0.5f, 0.8f));
    const std::vector<double> defects = SurfaceCurvature::AngleDefects(mesh);
    const std::vector<float> values = SurfaceCurvature::TriangleAngleDefects(mesh);
    ASSERT_EQ(values.size(), static_cast<std::size_t>(mesh.m_nTriangles));
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const int* c = mesh.m_pTriangles[t].m_vIdx;
        EXPECT_FLOAT_EQ(values[t], static_cast<float>((defects[c[0]] + defects[c[1]] + defects[c[2]]) / 3));
    }
}
