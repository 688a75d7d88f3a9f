// Patch histograms of per-triangle values with their preprocessing and
// "Wrong!" rules, and the loaders that put values on a model for display.
#include "coseg/CoSeg.h"
#include "overseg/SegTestMeshes.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

using segtest::build;
using segtest::setLabels;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Four quads in a row (8 triangles) in three patches of 2, 3 and 3 triangles.
class PatchHistogram : public ::testing::Test {
protected:
    // The strip's five points give four quads, that is 8 triangles. The histogram rows come from
    // m_nPatches, so it must agree with the labels 0 to 2.
    void SetUp() override
    {
        build(mesh, segtest::strip({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}}));
        mesh.m_fileName = "strip";
        setLabels(mesh, {0, 0, 1, 1, 1, 2, 2, 2});
        mesh.m_nPatches = 3;
    }
    // The matrix is cleared first, so a refusal shows up as an empty matrix instead of rows left
    // over from an earlier call.
    std::string run(const std::vector<float>& values, int k)
    {
        matrix.clear();
        CaptureStdout();
        result = coSeg.calcScalarFeatureHistogramMatrix(&mesh, values, matrix, k);
        return GetCapturedStdout();
    }
    Tri::CTriMesh mesh;
    CCoSeg coSeg;
    std::vector<std::vector<float>> matrix;
    int result = -1;
};

TEST_F(PatchHistogram, RowsCountThePatchValuesAndSumToPatchSizes)
{
    // A bin is floor(v·k), with 1 put in bin k − 1. Patch 1 holds 1.0, 0.5 and 0.5, giving bins
    // 99, 50 and 50; patch 2 holds 0.999, 0.01 and 0.26, giving bins 99, 1 and 26.
    const std::string console = run({0.0f, 0.25f, 1.0f, 0.5f, 0.5f, 0.999f, 0.01f, 0.26f}, 100);
    EXPECT_EQ(console,
              "  * Construct Scalar Features Matrix... \n   - calculate feature vector ...nPatch = 3\nfinished!\n");
    EXPECT_EQ(result, 1);
    ASSERT_EQ(matrix.size(), 3u);
    const float sizes[3] = {2, 3, 3};
    for (int p = 0; p < 3; ++p) {
        ASSERT_EQ(matrix[p].size(), 100u);
        // Each triangle adds exactly 1 to its patch's row, so the float sums are whole numbers and
        // can be compared exactly.
        EXPECT_EQ(std::accumulate(matrix[p].begin(), matrix[p].end(), 0.0f), sizes[p]);
    }
    EXPECT_EQ(matrix[0][0], 1.0f);   // 0 -> bin 0
    EXPECT_EQ(matrix[0][25], 1.0f);  // 0.25 -> bin 25
    EXPECT_EQ(matrix[1][99], 1.0f);  // 1 -> bin k - 1
    EXPECT_EQ(matrix[1][50], 2.0f);
    EXPECT_EQ(matrix[2][99], 1.0f);
}

TEST_F(PatchHistogram, WrongCountsAndPatchesFollowTheWrongRules)
{
    const std::string wrong = "\n $ ERROR: Wrong! (CCoSeg::calcScalarFeatureHistogramMatrix())\n";
    // Too few values: no rows.
    EXPECT_EQ(run(std::vector<float>(7, 0.5f), 4), "  * Construct Scalar Features Matrix... \n" + wrong);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(matrix.empty());
    // Too many: the first m_nTriangles values are used.
    std::vector<float> values(8, 0.0f);
    values.push_back(1.0f);
    // With 9 values the warning is printed but the call still succeeds. The trailing 1.0 is
    // ignored, so the three zeros of patch 2 all land in bin 0.
    EXPECT_NE(run(values, 4).find(wrong), std::string::npos);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(matrix.size(), 3u);
    EXPECT_EQ(matrix[2], (std::vector<float>{3, 0, 0, 0}));
    // A label outside the patches: refused, naming the model.
    mesh.m_pTriangles[4].m_label = 3;
    // A label must be below m_nPatches. The message gives the model's file name and the triangle's
    // index.
    EXPECT_NE(run(std::vector<float>(8, 0.5f), 4).find("strip: triangle 4 carries label 3"), std::string::npos);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(matrix.empty());
    // A bin count far beyond the memory: refused before anything is allocated.
    mesh.m_pTriangles[4].m_label = 1;
    // 3 rows of 2147483647 floats each would take about 24 GiB, so the size check must run before
    // any row is allocated.
    EXPECT_NE(run(std::vector<float>(8, 0.5f), 2147483647).find("3 patches x 2147483647 bins do not fit in memory"),
              std::string::npos);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(matrix.empty());
    // No patches at all.
    mesh.m_nPatches = 0;
    EXPECT_NE(run(std::vector<float>(8, 0.5f), 4).find(wrong), std::string::npos);
    EXPECT_EQ(result, 0);
}

using MatrixOperation = int (CCoSeg::*)(Tri::CTriMesh*, std::vector<float>&, std::vector<std::vector<float>>&, int);

struct OperationCase {
    const char* name;
    MatrixOperation operation;
    std::string header;        // before the histogram's own lines
    std::string noPatchError;  // printed when m_nPatches is 0
    std::vector<float> values;
    std::vector<std::vector<float>> expected;  // k = 4
};

// Reuses the strip and labels of PatchHistogram and adds one parameter per feature operation.
class PatchOperations : public PatchHistogram, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(PatchOperations, PreprocessThenBin)
{
    const OperationCase& c = GetParam();
    // Each operation takes the values by non-const reference, so every call gets a fresh copy of
    // the table's list.
    std::vector<float> values = c.values;
    CaptureStdout();
    result = (coSeg.*c.operation)(&mesh, values, matrix, 4);
    const std::string console = GetCapturedStdout();
    EXPECT_EQ(result, 1);
    // rfind at position 0 tests that the output starts with the operation's header followed by the
    // histogram's first line.
    EXPECT_EQ(console.rfind(c.header + "  * Construct Scalar Features Matrix... \n", 0), 0u) << console;
    EXPECT_EQ(matrix, c.expected);

    // With no patches the expected output is exact. It is empty for the operations whose case has
    // no error text.
    mesh.m_nPatches = 0;
    matrix.clear();
    values = c.values;
    CaptureStdout();
    result = (coSeg.*c.operation)(&mesh, values, matrix, 4);
    EXPECT_EQ(GetCapturedStdout(), c.noPatchError);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(matrix.empty());
}

// Values 0..7 along the triangles (patches 0: t0-t1, 1: t2-t4, 2: t5-t7),
// k = 4: min-max puts v at bin 4v/7 (0 0 1 1 2 2 3 3); the log normalisation
// pulls the middle up, 4 ln(4v/7 + 1)/ln 5 (0 1 1 2 2 3 3 3); curvature is
// clamped to +-0.1 first (-5 and 3 count as -0.1 and 0.1), so a list beyond
// 0.1 becomes constant (all bin 0).
INSTANTIATE_TEST_SUITE_P(
    Table, PatchOperations,
    ::testing::Values(
        OperationCase{"SDF", &CCoSeg::calcFeatureMatrix_SDF, "  * Feature Matrix: SDF - Shape Diameter Function\n", "",
                      {0, 1, 2, 3, 4, 5, 6, 7}, {{1, 1, 0, 0}, {0, 1, 2, 0}, {0, 0, 0, 3}}},
        OperationCase{"AGD", &CCoSeg::calcFeatureMatrix_AGD, "  * Feature Matrix: AGD - Average Geodesic Distance\n",
                      "\n $ ERROR: NO patch information! (CCoSeg::calcFeatureMatrix_AGD())\n",
                      {0, 1, 2, 3, 4, 5, 6, 7}, {{1, 1, 0, 0}, {0, 1, 2, 0}, {0, 0, 0, 3}}},
        OperationCase{"CG", &CCoSeg::calcFeatureMatrix_CGHist, "  * Feature Matrix: CG - Conformal Factor\n",
                      "\n $ ERROR: NO patch information!\n", {0, 1, 2, 3, 4, 5, 6, 7},
                      {{2, 0, 0, 0}, {0, 2, 1, 0}, {0, 0, 1, 2}}},
        OperationCase{"UR", &CCoSeg::calcFeatureMatrix_URHist, "  * Feature Matrix: UR - Up-Right\n",
                      "\n $ ERROR: NO patch information!\n", {7, 6, 5, 4, 3, 2, 1, 0},
                      {{0, 0, 0, 2}, {0, 1, 2, 0}, {2, 1, 0, 0}}},
        OperationCase{"GCurvClamped", &CCoSeg::calcFeatureMatrix_GCurv, "", "",
                      {-5, -0.1f, 0, 0.05f, 0.1f, 3, 0, 0}, {{2, 0, 0, 0}, {0, 0, 1, 2}, {0, 0, 2, 1}}},
        OperationCase{"GCurvAllAbove", &CCoSeg::calcFeatureMatrix_GCurv, "", "",
                      {0.2f, 0.3f, 0.5f, 1, 2, 3, 4, 5}, {{2, 0, 0, 0}, {3, 0, 0, 0}, {3, 0, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

class FeatureDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three points give two quads, so 4 triangles and 6 vertices. The value -7 lies outside
        // every normalised result, so a load that changed nothing is easy to see.
        build(mesh, segtest::strip({{0, 0}, {1, 0}, {2, 0}}));  // 4 triangles, 6 vertices
        for (int t = 0; t < 4; ++t)
            mesh.m_pTriangles[t].m_value = -7.0f;
        for (int v = 0; v < 6; ++v)
            mesh.m_pVertices[v].m_value = -7.0f;
    }
    std::vector<float> triangleValues() const
    {
        std::vector<float> out;
        for (int t = 0; t < mesh.m_nTriangles; ++t)
            out.push_back(mesh.m_pTriangles[t].m_value);
        return out;
    }
    std::vector<float> vertexValues() const
    {
        std::vector<float> out;
        for (int v = 0; v < mesh.m_nVertices; ++v)
            out.push_back(mesh.m_pVertices[v].m_value);
        return out;
    }
    testsupport::TempDir dir;
    Tri::CTriMesh mesh;
    CCoSeg coSeg;
};

TEST_F(FeatureDisplay, TriangleValuesAreNormalisedIntoTheUnitInterval)
{
    testsupport::writeText(dir.file("v.txt"), "2\n4\n6\n10\n");
    CaptureStdout();
    EXPECT_TRUE(coSeg.loadTriFeature(&mesh, dir.file("v.txt"), false));
    EXPECT_EQ(GetCapturedStdout(), "  * Load features ... finished!\n");
    // Min-max over 2 to 10: (4 − 2) / 8 = 0.25, (6 − 2) / 8 = 0.5 and (10 − 2) / 8 = 1.
    EXPECT_EQ(triangleValues(), (std::vector<float>{0.0f, 0.25f, 0.5f, 1.0f}));
    // Standardising first keeps the order and the ends.
    CaptureStdout();
    // Standardising is an increasing affine map, so the min-max that follows gives the same values
    // up to rounding.
    EXPECT_TRUE(coSeg.loadTriFeature(&mesh, dir.file("v.txt"), true));
    GetCapturedStdout();
    const std::vector<float> v = triangleValues();
    EXPECT_FLOAT_EQ(v[0], 0.0f);
    EXPECT_FLOAT_EQ(v[1], 0.25f);
    EXPECT_FLOAT_EQ(v[3], 1.0f);
}

TEST_F(FeatureDisplay, AWrongCountOrAMissingFileChangesNothing)
{
    testsupport::writeText(dir.file("short.txt"), "1 2 3\n");
    testsupport::writeText(dir.file("long.txt"), "1 2 3 4 5\n");
    for (const std::string name : {"short.txt", "long.txt", "missing.txt"}) {
        CaptureStdout();
        // 3 or 5 values do not match the 4 triangles, and a missing file gives none. Each is
        // refused with the path in the message, and the triangle values stay at -7.
        EXPECT_FALSE(coSeg.loadTriFeature(&mesh, dir.file(name), true));
        const std::string console = GetCapturedStdout();
        EXPECT_NE(console.find("\n $ ERROR: Load Features FAIL! (Check file)\n"), std::string::npos) << console;
        EXPECT_NE(console.find(dir.file(name)), std::string::npos) << console;
        EXPECT_EQ(triangleValues(), std::vector<float>(4, -7.0f));
        CaptureStdout();
        // The same files fail for the 6 vertices, and the vertex values keep -7 as well.
        EXPECT_FALSE(coSeg.loadVrtFeature(&mesh, dir.file(name), 2));
        GetCapturedStdout();
        EXPECT_EQ(vertexValues(), std::vector<float>(6, -7.0f));
    }
}

TEST_F(FeatureDisplay, VertexValuesByStyle)
{
    testsupport::writeText(dir.file("v.mincurv"), "0 1 2 3 4 4\n");
    const float ln5 = std::log(5.0f);
    struct Case {
        int style;
        std::vector<float> expected;
    };
    // Style 0 keeps the raw values and style 2 is min-max over 0 to 4. Style 3 is ln(4x + 1) / ln
    // 5 on the min-max value x, which here is ln(v + 1) / ln 5; vertex 1 gives ln 2 / ln 5.
    for (const Case& c : {Case{0, {0, 1, 2, 3, 4, 4}}, Case{2, {0, 0.25f, 0.5f, 0.75f, 1, 1}},
                          Case{3, {0, std::log(2.0f) / ln5, std::log(3.0f) / ln5, std::log(4.0f) / ln5, 1, 1}}}) {
        CaptureStdout();
        EXPECT_TRUE(coSeg.loadVrtFeature(&mesh, dir.file("v.mincurv"), c.style));
        GetCapturedStdout();
        const std::vector<float> v = vertexValues();
        for (int i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ(v[i], c.expected[i]) << "style " << c.style << " vertex " << i;
    }
    CaptureStdout();
    EXPECT_TRUE(coSeg.loadVrtFeature(&mesh, dir.file("v.mincurv"), 1));
    GetCapturedStdout();
    const std::vector<float> v = vertexValues();
    EXPECT_NEAR(std::accumulate(v.begin(), v.end(), 0.0f), 0.0f, 1e-5f);  // standardised: mean 0
}

}  // namespace
