// CCoSeg's LPS rows, up-right values and axis edits on small meshes: the
// line, plane and single-triangle cases, degenerate patches, the up-right
// values against a literal per-source computation, unreached pieces, and
// the edits undone by repeating them.

#include "coseg/CoSeg.h"
#include "coseg/ShapeMeshes.h"
#include "geometry/TriMesh.h"
#include "coseg/GeodesicDist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

std::string captured(const std::function<void()>& run)
{
    ::testing::internal::CaptureStdout();
    run();
    return ::testing::internal::GetCapturedStdout();
}

// Labels and patch count are set separately, so a test can give a count that disagrees with the
// labels, as the refusal case below does with a label of 5 and a count of 2.
void label(Tri::CTriMesh& mesh, const std::vector<int>& labels, int nPatches)
{
    segtest::setLabels(mesh, labels);
    mesh.m_nPatches = nPatches;
}

// A fresh CCoSeg for each call; the console output is swallowed and only the return value 1 is
// checked.
std::vector<std::vector<float>> lps(Tri::CTriMesh& mesh)
{
    CCoSeg coSeg;
    std::vector<std::vector<float>> rows;
    captured([&] { EXPECT_EQ(coSeg.calcFeatureMatrix_LPS(&mesh, rows), 1); });
    return rows;
}

}  // namespace

TEST(LocalShapeLPS, CentresOnALineGiveLinearOnly)
{
    // Four separate thin triangles whose centres lie on the x axis.
    segtest::MeshShape shape;
    // Triangle i has corners (x,0,0), (x+1,1,0) and (x+1,-1,0), so its centre is (x+2/3, 0, 0):
    // for x = 0, 2, 4, 6 the centres are 2/3, 8/3, 14/3 and 20/3 on the x axis, with y and z both
    // zero.
    for (int i = 0; i < 4; ++i) {
        const float x = 2.0f * i;
        shape.positions.push_back({x, 0, 0});
        shape.positions.push_back({x + 1, 1, 0});
        shape.positions.push_back({x + 1, -1, 0});
        shape.triangles.push_back({3 * i, 3 * i + 1, 3 * i + 2});
    }
    Tri::CTriMesh mesh;
    segtest::build(mesh, shape);
    label(mesh, {0, 0, 0, 0}, 1);
    // All four triangles form one patch, so exactly one row comes back; the centres spread along
    // one direction only, which gives the row 1, 0, 0 exactly.
    EXPECT_EQ(lps(mesh), (std::vector<std::vector<float>>{{1.0f, 0.0f, 0.0f}}));
}

TEST(LocalShapeLPS, FlatEvenPatchIsPlanarAndRowsSumToOne)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::grid(6));
    // grid(6) has 6 x 6 squares of two triangles each, so 72 labels cover every triangle.
    label(mesh, std::vector<int>(72, 0), 1);
    const auto rows = lps(mesh);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_GT(rows[0][1], 0.9f);  // a square spread: l1 = l2, l3 = 0
    EXPECT_LT(rows[0][0], 0.1f);
    EXPECT_EQ(rows[0][2], 0.0f);
    // The three values are fractions of one whole, so they sum to one within float rounding.
    EXPECT_NEAR(rows[0][0] + rows[0][1] + rows[0][2], 1.0f, 1e-5f);

    Tri::CTriMesh ball;
    segtest::build(ball, shapetest::ellipsoid(8, 12));
    label(ball, std::vector<int>(ball.m_nTriangles, 0), 1);
    const auto round = lps(ball);
    EXPECT_GT(round[0][2], 0.7f);  // a sphere: three nearly equal eigenvalues
    EXPECT_GT(round[0][2], round[0][0] + round[0][1]);
    EXPECT_NEAR(round[0][0] + round[0][1] + round[0][2], 1.0f, 1e-5f);
}

TEST(LocalShapeLPS, DegeneratePatchesGiveZeroRows)
{
    // Patch 0: one triangle. Patch 1: two triangles with the same centre.
    // Patch 2: no triangle at all.
    segtest::MeshShape shape{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 0}, {6, 5, 0}, {5, 6, 0}},
                             {{0, 1, 2}, {3, 4, 5}, {3, 5, 4}}};
    Tri::CTriMesh mesh;
    segtest::build(mesh, shape);
    label(mesh, {0, 1, 1}, 3);
    const auto rows = lps(mesh);
    EXPECT_EQ(rows, (std::vector<std::vector<float>>(3, std::vector<float>(3, 0.0f))));
}

TEST(LocalShapeLPS, WithoutPatchesNothingIsComputed)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::grid(2));
    CCoSeg coSeg;
    std::vector<std::vector<float>> rows;
    // No labels were set, so both calls stop at the patch check; calcFeatureLPS prints its heading
    // before the error.
    EXPECT_EQ(captured([&] { EXPECT_EQ(coSeg.calcFeatureMatrix_LPS(&mesh, rows), 0); }),
              "\n $ ERROR: NO patch information! (CCoSeg::calcFeatureMatrix_LPS())\n");
    EXPECT_EQ(captured([&] { EXPECT_EQ(coSeg.calcFeatureLPS(&mesh, rows), 0); }),
              "  * Calculate Feature APS ... \n\n $ ERROR: NO patch information! (CCoSeg::calcFeatureLPS())\n");
    // A label beyond the patch count is refused, not indexed.
    label(mesh, {0, 0, 0, 0, 0, 0, 0, 5}, 2);
    EXPECT_NE(captured([&] { EXPECT_EQ(coSeg.calcFeatureLPS(&mesh, rows), 0); }).find("label 5"), std::string::npos);
    // No call in this test succeeded, so the rows stay as they began.
    EXPECT_TRUE(rows.empty());
}

namespace {

// The up-right values as the literal computation takes them: one
// single-source row per base vertex, each vertex's minimum over the rows.
std::vector<float> literalUpRight(Tri::CTriMesh& mesh, int axis)
{
    // Start values far outside the mesh so the first vertex replaces both.
    float lo = 100000.0f, hi = -100000.0f;
    for (int v = 0; v < mesh.m_nVertices; ++v) {
        lo = std::min(lo, mesh.m_pVertices[v].m_position[axis]);
        hi = std::max(hi, mesh.m_pVertices[v].m_position[axis]);
    }
    // The base band reaches 5% of the extent above the lowest coordinate; for y from 0 to 20 this
    // is 0 + 20 * 0.05 = 1, so the rows at y = 0 and y = 1 count, 42 vertices on grid(20).
    const float t = lo + std::fabs(hi - lo) * 0.05f;
    std::vector<int> base;
    for (int v = 0; v < mesh.m_nVertices; ++v)
        if (mesh.m_pVertices[v].m_position[axis] <= t)
            base.push_back(v);
    CGeodesicDist gd(&mesh);
    gd.SetAlgorithmType(1);
    EXPECT_EQ(gd.Init(), 0);
    std::vector<std::vector<double>> rows;
    EXPECT_EQ(gd.BuildGeoDistMatrix(base, rows), 0);
    // 100000 is the value a vertex keeps when no base vertex reaches it.
    std::vector<float> vertex(mesh.m_nVertices, 100000.0f);
    for (const auto& row : rows)
        for (int v = 0; v < mesh.m_nVertices; ++v)
            vertex[v] = std::min(vertex[v], static_cast<float>(std::min(row[v], 1e10)));
    std::vector<float> tri;
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const int* c = mesh.m_pTriangles[t].m_vIdx;
        // A triangle takes the mean of its three corner values.
        tri.push_back((vertex[c[0]] + vertex[c[1]] + vertex[c[2]]) / 3.0f);
    }
    // The tests below expect the result to span 0 to 1 after this scaling.
    CCoSeg::normalizeMinMax(tri);
    return tri;
}

// When console is given it receives the printed text; nullptr discards it.
std::vector<float> upRight(Tri::CTriMesh& mesh, int axis, std::string* console = nullptr)
{
    CCoSeg coSeg;
    std::vector<float> values;
    const std::string out = captured([&] { EXPECT_EQ(coSeg.calcFeatureUR(&mesh, axis, values), 1); });
    if (console)
        *console = out;
    return values;
}

}  // namespace

TEST(LocalShapeUR, EqualsTheLiteralPerSourceMinimaOnEveryAxis)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::ellipsoid(10, 16, 1.0f, 0.6f, 1.6f));
    for (int axis : {0, 1, 2}) {
        const std::vector<float> values = upRight(mesh, axis);
        // Compared with EXPECT_EQ, so the values must match bit for bit, on an ellipsoid with a
        // different radius along each axis.
        EXPECT_EQ(values, literalUpRight(mesh, axis)) << axis;
    }
}

TEST(LocalShapeUR, BaseIsLowestAndTheFarthestTriangleIsOne)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::grid(20));  // y from 0 to 20: base row y = 0 (t = 1)
    std::string console;
    const std::vector<float> values = upRight(mesh, 1, &console);
    EXPECT_EQ(console, "    #base points = 42\n");  // rows y = 0 and y = 1
    ASSERT_EQ(values.size(), static_cast<size_t>(mesh.m_nTriangles));
    // Values grow with the distance from the bottom: the triangles touching
    // the bottom row are lowest, the top row highest.
    float bottomMax = 0.0f, topMin = 1.0f;
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        EXPECT_GE(values[t], 0.0f);
        EXPECT_LE(values[t], 1.0f);
        const float y = mesh.m_pTriangles[t].m_center.y;
        // A centre below y = 1 lies in the bottom row of squares, above 19 in the top row.
        if (y < 1.0f)
            bottomMax = std::max(bottomMax, values[t]);
        if (y > 19.0f)
            topMin = std::min(topMin, values[t]);
    }
    EXPECT_EQ(*std::min_element(values.begin(), values.end()), 0.0f);
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 1.0f);
    EXPECT_LT(bottomMax, 0.05f);
    EXPECT_GT(topMin, 0.9f);
}

TEST(LocalShapeUR, UnreachedPieceIsFarthestAndTheRestKeepsItsRange)
{
    // The grid's base band is y <= 1.5; the small piece floats above it.
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::joined(shapetest::grid(10), shapetest::grid(1), {0, 20, 0}));
    const std::vector<float> values = upRight(mesh, 1);
    // The grid's triangles come first in the joined mesh; the rest belong to the floating piece.
    const int gridTriangles = 200;
    float lo = 1.0f, hi = 0.0f;
    for (int t = 0; t < gridTriangles; ++t) {
        lo = std::min(lo, values[t]);
        hi = std::max(hi, values[t]);
    }
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 1.0f);  // not squashed towards 0 by the 100000 of the piece
    // The piece keeps the 100000 of unreached vertices, the largest value, so it maps to 1.
    for (int t = gridTriangles; t < mesh.m_nTriangles; ++t)
        EXPECT_EQ(values[t], 1.0f);
}

TEST(LocalShapeUR, FlatAlongTheAxisGivesZerosNotNaN)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::grid(3));  // every z is 0: all vertices are base vertices
    const std::vector<float> values = upRight(mesh, 2);
    // grid(3) has 18 triangles; with every vertex at distance 0 all values are equal, and the
    // result is zeros rather than NaN.
    EXPECT_EQ(values, std::vector<float>(18, 0.0f));
}

TEST(LocalShapeUR, AnAxisOutside0To2IsRefused)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::grid(2));
    CCoSeg coSeg;
    std::vector<float> values;
    EXPECT_EQ(captured([&] { EXPECT_EQ(coSeg.calcFeatureUR(&mesh, 3, values), 0); }),
              "\n  $$ ERROR: axis 3 is not 0 (X), 1 (Y) or 2 (Z)!\n");
    // The refusal leaves the output empty.
    EXPECT_TRUE(values.empty());
}

namespace {

std::vector<Vector3> positions(const Tri::CTriMesh& mesh)
{
    std::vector<Vector3> p;
    for (int v = 0; v < mesh.m_nVertices; ++v)
        p.push_back(mesh.m_pVertices[v].m_position);
    return p;
}

// Exact comparison: swaps and negations move coordinates without rounding.
bool samePositions(const std::vector<Vector3>& a, const std::vector<Vector3>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z)
            return false;
    return true;
}

}  // namespace

TEST(LocalShapeEdits, ChangeAxisSwapsTwoCoordinatesAndPrints)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, segtest::tetrahedron(0.5f));
    const std::vector<Vector3> before = positions(mesh);
    CCoSeg coSeg;
    // changeAxis(0, 2) swaps x and z and leaves y; the second call below swaps them back.
    EXPECT_EQ(captured([&] { coSeg.changeAxis(&mesh, 0, 2); }), "  fromAxis = 0, toAxis = 2\n");
    for (int v = 0; v < mesh.m_nVertices; ++v) {
        EXPECT_EQ(mesh.m_pVertices[v].m_position.x, before[v].z);
        EXPECT_EQ(mesh.m_pVertices[v].m_position.y, before[v].y);
        EXPECT_EQ(mesh.m_pVertices[v].m_position.z, before[v].x);
    }
    captured([&] { coSeg.changeAxis(&mesh, 0, 2); });
    EXPECT_TRUE(samePositions(positions(mesh), before));
    // Swapping an axis with itself changes nothing but still prints the message.
    for (int axis : {0, 1, 2}) {
        EXPECT_EQ(captured([&] { coSeg.changeAxis(&mesh, axis, axis); }),
                  "  fromAxis = " + std::to_string(axis) + ", toAxis = " + std::to_string(axis) + "\n");
        EXPECT_TRUE(samePositions(positions(mesh), before));
    }
}

TEST(LocalShapeEdits, ReverseAxisTwiceRestoresAndChangeOrientTwiceRestores)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, segtest::tetrahedron(0.5f));
    const std::vector<Vector3> before = positions(mesh);
    CCoSeg coSeg;
    for (int axis : {0, 1, 2}) {
        EXPECT_EQ(captured([&] { coSeg.reverseAxis(&mesh, axis); }), "  Axis = " + std::to_string(axis) + "\n");
        // Reversing negates the chosen coordinate of each vertex; doing it twice restores the
        // positions.
        EXPECT_EQ(mesh.m_pVertices[1].m_position[axis], -before[1][axis]);
        captured([&] { coSeg.reverseAxis(&mesh, axis); });
        EXPECT_TRUE(samePositions(positions(mesh), before));
    }
    // The normal is kept to show that changeOrient reorders corners only.
    const Vector3 normal = mesh.m_pTriangles[0].m_normal;
    coSeg.changeOrient(&mesh);
    EXPECT_EQ((std::vector<int>{mesh.m_pTriangles[0].m_vIdx[0], mesh.m_pTriangles[0].m_vIdx[1],
                                mesh.m_pTriangles[0].m_vIdx[2]}),
              (std::vector<int>{0, 1, 2}));  // was 0 2 1
    EXPECT_EQ(mesh.m_pTriangles[0].m_normal.z, normal.z);  // normals are left as they were
    coSeg.changeOrient(&mesh);
    // The tetrahedron's four triangles still carry labels after the two reorders.
    EXPECT_EQ(segtest::labelsOf(mesh).size(), 4u);
    const auto tris = segtest::tetrahedron(0.5f).triangles;
    // A second changeOrient restores each triangle's original corner order.
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(mesh.m_pTriangles[t].m_vIdx[k], tris[t][k]);
}

TEST(LocalShapeUR, AMeshTheGeodesicEngineRefusesGivesNoValues)
{
    // Three triangles on one side: not a surface the distances are defined on.
    segtest::MeshShape fin{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
                           {{0, 1, 2}, {0, 1, 3}, {0, 1, 4}}};
    Tri::CTriMesh mesh;
    segtest::build(mesh, fin);
    // The error message names the file path, so one is set for the check below.
    mesh.m_filePath = "fin.off";
    CCoSeg coSeg;
    std::vector<float> values;
    const std::string out = captured([&] { EXPECT_EQ(coSeg.calcFeatureUR(&mesh, 1, values), 0); });
    EXPECT_NE(out.find("  $$ ERROR: no geodesic distances on fin.off; no up-right values!\n"), std::string::npos)
        << out;
    EXPECT_TRUE(values.empty());
}
