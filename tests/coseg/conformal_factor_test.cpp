// CConformalFactor and CCoSeg::calcFeatureCG: the angle and cotangent
// rules, curvature sums on closed meshes, the singular Laplacian solved by
// fixing one vertex per component (checked by its residual), the values
// written, and a system that cannot be solved.

#include "coseg/CoSeg.h"
#include "coseg/ConformalFactor.h"
#include "coseg/ShapeMeshes.h"
#include "geometry/TriMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

const double kPi = 3.14159265358979323846;

std::string captured(const std::function<void()>& run)
{
    ::testing::internal::CaptureStdout();
    run();
    return ::testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(ConformalFactorGeometry, AnglesAndCotangents)
{
    struct Case {
        Vector3 u, v;
        double angle, cot;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 2, 0}, kPi / 2, 0.0},
        {{1, 0, 0}, {1, 1, 0}, kPi / 4, 1.0},
        {{2, 0, 0}, {3, 0, 0}, 0.0, 1e6},            // collinear: sine exactly 0
        {{0, 0, 0}, {1, 0, 0}, kPi / 2, 0.0},        // zero length: the floor, not 0/0
        {{1e-4f, 0, 0}, {1e-4f, 0, 0}, std::acos(0.01), 0.01 / std::sin(std::acos(0.01))},  // |u||v| below the floor
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CConformalFactor::angle(c.u, c.v), c.angle, 1e-6) << c.u.x << " " << c.v.x;
        EXPECT_NEAR(CConformalFactor::cot(c.u, c.v), c.cot, 1e-6 * std::max(1.0, std::fabs(c.cot)))
            << c.u.x << " " << c.v.x;
    }
}

TEST(ConformalFactorSteps, CurvatureSumsOnClosedMeshes)
{
    for (const segtest::MeshShape& shape :
         {segtest::cube(), shapetest::ellipsoid(12, 20), shapetest::ellipsoid(9, 14, 1.0f, 0.5f, 2.0f)}) {
        Tri::CTriMesh mesh;
        segtest::build(mesh, shape);
        CConformalFactor factor(&mesh);
        const std::vector<double> k = factor.angleDefects();
        EXPECT_NEAR(factor.m_totalCurvature, 4 * kPi, 1e-4);
        EXPECT_NEAR(std::accumulate(k.begin(), k.end(), 0.0), factor.m_totalCurvature, 1e-9);
        const std::vector<double> b = factor.rightHandSide(k);
        EXPECT_NEAR(std::accumulate(b.begin(), b.end(), 0.0), 0.0, 1e-4);
    }
}

// The angle defect subtracts from 2 pi taken as twice the single-precision
// 3.1415926 (6.283185005187988), not the float nearest to 2 pi: at a flat
// inner vertex with four right angles the defect is that constant minus 2 pi.
TEST(ConformalFactorSteps, FlatInnerVertexDefectUsesTheSinglePrecisionTwoPi)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}},
                          {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}}});
    CConformalFactor factor(&mesh);
    const std::vector<double> k = factor.angleDefects();
    EXPECT_EQ(k[0], 6.283185005187988 - 4 * std::acos(0.0));
}

TEST(ConformalFactorSteps, LaplacianRowsSumToZero)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::ellipsoid(7, 10, 1.0f, 0.7f, 1.3f));
    CConformalFactor factor(&mesh);
    const CSparseMatrix a = factor.cotangentMatrix();
    ASSERT_TRUE(a.isConsistent());
    ASSERT_EQ(a.m_nRows, mesh.m_nVertices);
    for (int i = 0; i < a.m_nRows; ++i) {
        double sum = 0.0;
        for (int e = a.m_rowPtr[i]; e < a.m_rowPtr[i + 1]; ++e) {
            sum += a.m_values[e];
            if (e > a.m_rowPtr[i]) {
                EXPECT_LT(a.m_colIdx[e - 1], a.m_colIdx[e]);
            }
        }
        EXPECT_NEAR(sum, 0.0, 1e-9) << i;
    }
}

TEST(ConformalFactorSteps, SingularLaplacianIsSolvedWithASmallResidual)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::ellipsoid(16, 24, 1.0f, 0.6f, 1.8f));
    CConformalFactor factor(&mesh);
    const std::vector<double> b = factor.rightHandSide(factor.angleDefects());
    const CSparseMatrix a = factor.cotangentMatrix();
    std::vector<double> phi;
    int status = -99;
    ASSERT_TRUE(factor.solveWithFixedVertices(a, b, phi, status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(phi[0], 0.0);  // the fixed vertex
    double worst = 0.0, scale = 0.0, fixedRow = 0.0;
    for (int i = 0; i < a.m_nRows; ++i) {
        double row = 0.0;
        for (int e = a.m_rowPtr[i]; e < a.m_rowPtr[i + 1]; ++e)
            row += a.m_values[e] * phi[a.m_colIdx[e]];
        double& residual = i == 0 ? fixedRow : worst;
        residual = std::max(residual, std::fabs(row - b[i]));
        scale = std::max(scale, std::fabs(b[i]));
    }
    EXPECT_LT(worst, 1e-9 * scale);
    // The fixed vertex's own row holds as far as the system is consistent:
    // sum b is 0 up to the single-precision total area.
    EXPECT_LT(fixedRow, 1e-4 * scale);
}

TEST(ConformalFactorSteps, OneFixedVertexPerComponent)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::joined(shapetest::ellipsoid(4, 6), shapetest::ellipsoid(4, 6), {5, 0, 0}));
    CConformalFactor factor(&mesh);
    EXPECT_EQ(factor.componentRepresentatives(), (std::vector<int>{0, mesh.m_nVertices / 2}));
}

TEST(ConformalFactorFeature, ValuesLieInUnitRangeAndVary)
{
    for (const segtest::MeshShape& shape :
         {shapetest::ellipsoid(10, 16, 1.0f, 0.5f, 2.0f),
          shapetest::joined(shapetest::ellipsoid(6, 8, 1.0f, 1.0f, 2.0f), shapetest::ellipsoid(6, 8), {4, 0, 0}),
          shapetest::grid(6)}) {
        Tri::CTriMesh mesh;
        segtest::build(mesh, shape);
        CCoSeg coSeg;
        std::vector<float> values;
        EXPECT_EQ(captured([&] { EXPECT_EQ(coSeg.calcFeatureCG(&mesh, values), 1); }), "");
        ASSERT_EQ(values.size(), static_cast<size_t>(mesh.m_nTriangles));
        for (float v : values) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
        EXPECT_GT(*std::max_element(values.begin(), values.end()), 0.0f);
    }
}

TEST(ConformalFactorFeature, UnsolvableSystemWritesNoValues)
{
    // Every vertex in one point: all cotangent weights are 0, so the system
    // is singular even with the fixed vertex.
    segtest::MeshShape shape = segtest::tetrahedron();
    for (Vector3& p : shape.positions)
        p = {0.5f, 0.5f, 0.5f};
    Tri::CTriMesh mesh;
    segtest::build(mesh, shape);
    mesh.m_filePath = "point.off";
    CCoSeg coSeg;
    std::vector<float> values;
    EXPECT_EQ(captured([&] { EXPECT_EQ(coSeg.calcFeatureCG(&mesh, values), 0); }),
              "\nERROR during numerical factorization: 1"
              "\n  $$ ERROR: the conformal factor of point.off cannot be solved; no values!\n");
    EXPECT_TRUE(values.empty());

    CConformalFactor factor(&mesh);
    EXPECT_EQ(captured([&] { EXPECT_EQ(factor.computeFactor(), 0); }), "\nERROR during numerical factorization: 1");
    EXPECT_EQ(factor.outcome(), CConformalFactor::Outcome::SolveFailed);
    EXPECT_EQ(factor.m_phi, std::vector<double>(4, 0.0));
}

namespace {

// Address space in use by this process, in bytes (VmSize).
std::size_t addressSpaceInUse()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    unsigned long long kb = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmSize: %llu kB", &kb) == 1)
            break;
    std::fclose(status);
    return static_cast<std::size_t>(kb) * 1024;
}

}  // namespace

// Computes the conformal factor of a model of about 45k vertices with the
// address space limited to a little more than the mesh takes, then exits:
// 0 when the command failed without values, as it must.
[[noreturn]] void conformalFactorWithoutMemory()
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::ellipsoid(150, 300));
    mesh.m_filePath = "big.off";
    const std::size_t used = addressSpaceInUse();
    if (used == 0)
        std::_Exit(3);
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = used + (8u << 20);
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(4);
    dup2(2, 1);  // the console lines to where the test reads them
    CCoSeg coSeg;
    std::vector<float> values;
    const int ok = coSeg.calcFeatureCG(&mesh, values);
    std::fflush(stdout);
    std::_Exit(ok == 0 && values.empty() ? 0 : 1);
}

// A model whose system does not fit in the memory the process may have is
// reported and gets no values.
TEST(ConformalFactorFeatureDeathTest, RunningOutOfMemoryIsReported)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of address space for its shadow
    // memory and ends the process itself when an allocation fails, so an
    // address-space limit cannot stand for a full machine under it.
    GTEST_SKIP() << "not meaningful under AddressSanitizer";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(conformalFactorWithoutMemory(), ::testing::ExitedWithCode(0),
                "not enough memory for the conformal factor of big.off");
}
