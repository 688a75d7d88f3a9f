// Average geodesic distance and standard shape context: the threaded kernels
// against the literal transcription, the invariants of the descriptor
// (rows summing to F - 1, opposite normals in the last angle bin, the
// farthest triangle in the last distance bin), degenerate meshes, and the
// memory check that skips a model instead of dying.
#include "coseg/CoSeg.h"
#include "coseg/GeodesicFeatures.h"
#include "coseg/GeodesicDist.h"
#include "overseg/SegTestMeshes.h"
#include "support/TempFiles.h"

#include "../../bench/LiteralGeoFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

using GeoFeatures::CornersOf;
using GeoFeatures::NormalsOf;

using segtest::build;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

GeoFeatures::DistanceMatrix distancesOf(Tri::CTriMesh& mesh)
{
    CGeodesicDist geodesics(&mesh);
    geodesics.SetAlgorithmType(1);
    EXPECT_EQ(geodesics.Init(), 0);
    GeoFeatures::DistanceMatrix l;
    EXPECT_EQ(geodesics.BuildGeoDistMatrix(l), 0);
    return l;
}

// A closed, uneven surface: a cube whose faces are split into n x n squares
// with the top pulled up into a ridge, so that distances vary.
segtest::MeshShape lumpyCube(int n)
{
    segtest::MeshShape m;
    auto vertex = [&](Vector3 p) {
        for (std::size_t i = 0; i < m.positions.size(); ++i) {
            const Vector3 d = m.positions[i] - p;
            if (Dot(d, d) < 1e-10f)
                return static_cast<int>(i);
        }
        m.positions.push_back(p);
        return static_cast<int>(m.positions.size() - 1);
    };
    // Six faces given by origin and two edge directions (outward by right hand).
    const Vector3 faces[6][3] = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                                 {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                                 {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (const auto& f : faces)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                auto at = [&](int a, int b) {
                    Vector3 p = f[0] + f[1] * (float(a) / n) + f[2] * (float(b) / n);
                    if (p.z > 0.999f)
                        p.z += 0.3f * std::sin(3.0f * p.x) * p.y;
                    return vertex(p);
                };
                const int v00 = at(i, j), v10 = at(i + 1, j), v11 = at(i + 1, j + 1), v01 = at(i, j + 1);
                m.triangles.push_back({v00, v10, v11});
                m.triangles.push_back({v00, v11, v01});
            }
    return m;
}

TEST(AverageGeodesicDistance, SingleTriangleIsAThirdOfItsPerimeter)
{
    testsupport::TempDir dir;
    Tri::CTriMesh mesh;
    build(mesh, {{{0, 0, 0}, {3, 0, 0}, {0, 4, 0}}, {{0, 1, 2}}});
    mesh.m_filePath = dir.file("tri.off");
    mesh.m_fileName = "tri";
    CCoSeg coSeg;
    std::vector<float> agd;
    CaptureStdout();
    EXPECT_EQ(coSeg.calcFeatureAGD(&mesh, agd), 1);
    const std::string console = GetCapturedStdout();
    ASSERT_EQ(agd.size(), 1u);
    EXPECT_NEAR(agd[0], 12.0f / 3.0f, 1e-5f);
    EXPECT_EQ(console.rfind("  * Calculate Feature AGD ... \n", 0), 0u) << console;
    EXPECT_NE(console.find("time = 0\n"), std::string::npos) << console;
    EXPECT_EQ(testsupport::readText(dir.file("tri.agd.txt")), "4.000000\n");
}

TEST(GeodesicFeatures, EqualToTheLiteralAlgorithmsForEveryThreadCount)
{
    Tri::CTriMesh mesh;
    build(mesh, lumpyCube(6));  // 432 triangles
    const GeoFeatures::DistanceMatrix l = distancesOf(mesh);
    const GeoFeatures::Corners corners = CornersOf(mesh);
    const std::vector<Vector3> normals = NormalsOf(mesh);

    const std::vector<float> literalAgd = literal::averageGeodesicDistances(l, corners);
    const auto literalSc = literal::shapeContext(l, corners, normals, 5, 6);
    for (unsigned threads : {1u, 2u, 3u}) {
        SCOPED_TRACE(threads);
        // With room for a transposed copy of the matrix and without.
        GeoFeatures::SetAvailableMemoryOverride(threads == 2 ? 1 : 0);
        const std::vector<float> agd =
            GeoFeatures::TriangleAverages(GeoFeatures::VertexAverageDistances(l, threads), corners);
        ASSERT_EQ(agd.size(), literalAgd.size());
        for (std::size_t t = 0; t < agd.size(); ++t)
            EXPECT_FLOAT_EQ(agd[t], literalAgd[t]) << t;
        std::vector<std::vector<float>> sc;
        ASSERT_TRUE(GeoFeatures::ShapeContextRows(l, corners, normals, 5, 6, sc, threads));
        EXPECT_EQ(sc, literalSc);
    }
    GeoFeatures::SetAvailableMemoryOverride(0);
}

TEST(ShapeContext, RowsCountEveryOtherTriangleOnce)
{
    Tri::CTriMesh mesh;
    build(mesh, lumpyCube(3));
    const int f = mesh.m_nTriangles;
    std::vector<std::vector<float>> sc;
    ASSERT_TRUE(GeoFeatures::ShapeContextRows(distancesOf(mesh), CornersOf(mesh), NormalsOf(mesh), 5, 6, sc));
    ASSERT_EQ(static_cast<int>(sc.size()), f);
    for (int i = 0; i < f; ++i) {
        ASSERT_EQ(sc[i].size(), 30u);
        EXPECT_EQ(std::accumulate(sc[i].begin(), sc[i].end(), 0.0f), float(f - 1)) << i;
        // The nearest and the farthest triangle fill the first and last distance bin.
        float first = 0, last = 0;
        for (int t = 0; t < 6; ++t) {
            first += sc[i][t];
            last += sc[i][4 * 6 + t];
        }
        EXPECT_GE(first, 1.0f) << i;
        EXPECT_GE(last, 1.0f) << i;
    }
}

TEST(ShapeContext, OppositeNormalsInTheLastAngleBinParallelInTheFirst)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::cube());  // triangles 2f, 2f+1 make face f; faces 0/1 are bottom/top
    std::vector<std::vector<float>> sc;
    ASSERT_TRUE(GeoFeatures::ShapeContextRows(distancesOf(mesh), CornersOf(mesh), NormalsOf(mesh), 5, 6, sc));
    auto angleColumn = [&](int row, int t) {
        float sum = 0;
        for (int r = 0; r < 5; ++r)
            sum += sc[row][r * 6 + t];
        return sum;
    };
    for (int row = 0; row < 12; ++row) {
        EXPECT_EQ(angleColumn(row, 5), 2.0f) << row;  // the opposite face
        EXPECT_EQ(angleColumn(row, 0), 1.0f) << row;  // the other half of its own face
        EXPECT_EQ(angleColumn(row, 3), 8.0f) << row;  // four side faces at 90 degrees
    }
    EXPECT_EQ(GeoFeatures::AngleBin(GeoFeatures::NormalAngle({0, 0, 1}, {0, 0, -1}), 6), 5);
    EXPECT_EQ(GeoFeatures::AngleBin(GeoFeatures::NormalAngle({0, 0, 1}, {0, 0, 1}), 6), 0);
}

// Degenerate inputs: a mesh of two pieces (infinite distances across), two
// triangles only (every mean distance equal), a triangle with a zero normal.
// An angle on a bin edge: theta * A is a float product, divided by the
// double 3.1415926. Dividing in single precision instead (by the float
// 3.1415925...) would put some of these angles one bin higher.
TEST(ShapeContext, AnglesOnABinEdgeDivideInDoublePrecision)
{
    const int angular = 6;
    int higherInSinglePrecision = 0;
    for (int edge = 1; edge < angular; ++edge) {
        float theta = static_cast<float>(edge * 3.1415926 / angular);
        for (int step = 0; step < 64; ++step)
            theta = std::nextafter(theta, 0.0f);
        for (int step = 0; step < 128; ++step, theta = std::nextafter(theta, 4.0f)) {
            const float product = theta * static_cast<float>(angular);
            const int expected = std::min(angular - 1, static_cast<int>(std::floor(product / 3.1415926)));
            EXPECT_EQ(GeoFeatures::AngleBin(theta, angular), expected) << theta;
            const float single = product / 3.1415926f;
            if (static_cast<int>(single) > expected)
                ++higherInSinglePrecision;
        }
    }
    EXPECT_GT(higherInSinglePrecision, 0) << "the cases reach the edges where the two divisions differ";
}

TEST(GeodesicFeatures, DegenerateMeshesGiveFiniteValuesAndFullRows)
{
    // Two cubes side by side.
    segtest::MeshShape shape = segtest::cube();
    const segtest::MeshShape other = segtest::cube();
    for (const Vector3& p : other.positions)
        shape.positions.push_back(p + Vector3(3, 0, 0));
    for (const auto& t : other.triangles)
        shape.triangles.push_back({t[0] + 8, t[1] + 8, t[2] + 8});
    Tri::CTriMesh pieces;
    build(pieces, shape);
    const GeoFeatures::DistanceMatrix l = distancesOf(pieces);
    const std::vector<float> agd =
        GeoFeatures::TriangleAverages(GeoFeatures::VertexAverageDistances(l), CornersOf(pieces));
    ASSERT_EQ(agd.size(), 24u);
    for (int t = 0; t < 12; ++t) {
        EXPECT_TRUE(std::isfinite(agd[t]));
        EXPECT_FLOAT_EQ(agd[t], agd[t + 12]) << "each piece keeps its own averages";
    }
    std::vector<std::vector<float>> sc;
    ASSERT_TRUE(GeoFeatures::ShapeContextRows(l, CornersOf(pieces), NormalsOf(pieces), 5, 6, sc));
    for (const auto& row : sc) {
        EXPECT_EQ(std::accumulate(row.begin(), row.end(), 0.0f), 23.0f);
        // The other piece lies farthest: its 12 triangles in the last distance bin.
        float last = 0;
        for (int t = 0; t < 6; ++t)
            last += row[24 + t];
        EXPECT_GE(last, 12.0f);
    }

    Tri::CTriMesh two;
    build(two, segtest::strip({{0, 0}, {1, 0}}));
    ASSERT_TRUE(GeoFeatures::ShapeContextRows(distancesOf(two), CornersOf(two), NormalsOf(two), 5, 6, sc));
    EXPECT_EQ(sc, (std::vector<std::vector<float>>(2, [] {
                  std::vector<float> row(30, 0.0f);
                  row[0] = 1.0f;  // one other triangle, same mean as itself: bin 0, parallel
                  return row;
              }())));

    EXPECT_EQ(GeoFeatures::AngleBin(GeoFeatures::NormalAngle({0, 0, 0}, {0, 0, 1}), 6), 3);
    EXPECT_EQ(GeoFeatures::AngleBin(GeoFeatures::NormalAngle({NAN, 0, 0}, {0, 0, 1}), 6), 3);
}

TEST(DistanceMatrixMemory, ChecksTheSizeAgainstWhatIsAvailable)
{
    struct Case {
        std::size_t vertices, available;
        bool fits;
    };
    const std::size_t gb = std::size_t(1) << 30;
    for (const Case& c : {Case{50000, 4 * gb, false}, Case{50000, 8 * gb, true}, Case{10000, gb / 4, true},
                          Case{10000, gb / 8, false}, Case{0, 0, true}})
        EXPECT_EQ(GeoFeatures::DistanceMatrixFits(c.vertices, c.available), c.fits) << c.vertices << " " << c.available;
    EXPECT_GE(GeoFeatures::DistanceMatrixBytes(50000), std::size_t(5000000000));
}

TEST(DistanceMatrixMemory, AModelThatDoesNotFitIsRefusedWithAMessage)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::cube());
    mesh.m_fileName = "cube";
    CCoSeg coSeg;
    std::vector<float> agd;
    std::vector<std::vector<float>> sc;
    GeoFeatures::SetAvailableMemoryOverride(64);
    CaptureStdout();
    const int ok = coSeg.calcFeatureAGDAndStdSC(&mesh, agd, 5, 6, sc);
    const std::string console = GetCapturedStdout();
    GeoFeatures::SetAvailableMemoryOverride(0);
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(agd.empty());
    EXPECT_TRUE(sc.empty());
    EXPECT_NE(console.find("not enough memory for the distance matrix of cube"), std::string::npos) << console;
}

TEST(ShapeContext, CombinedCommandPrintsItsPhasesAndMatchesTheSeparateOne)
{
    Tri::CTriMesh mesh;
    build(mesh, lumpyCube(2));
    CCoSeg coSeg;
    std::vector<float> agd;
    std::vector<std::vector<float>> both, alone;
    CaptureStdout();
    EXPECT_EQ(coSeg.calcFeatureAGDAndStdSC(&mesh, agd, 5, 6, both), 1);
    EXPECT_EQ(GetCapturedStdout(),
              "  * Calculate geodesic distance matrix ... \n  - matrix time = 0\n"
              "  * Calculate Feature AGD ... \n  - agd time = 0\n"
              "  * Calculate Feature StdSC ... \n  - sc time = 0\n");
    CaptureStdout();
    EXPECT_EQ(coSeg.calcFeatureMatrix_StdSC(&mesh, alone, 5, 6), 1);
    EXPECT_EQ(GetCapturedStdout(), "  * Feature Matrix: Std. SC - Standard Shape Context\ntime = 0\n");
    EXPECT_EQ(both, alone);
    EXPECT_EQ(agd.size(), static_cast<std::size_t>(mesh.m_nTriangles));
}

}  // namespace
