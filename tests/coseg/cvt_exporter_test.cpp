// The ".cvt" export: the file layout worked out by hand on a tetrahedron
// (with no samples and with samples, blanks included), crease weights of
// concave, convex, open and flat edges, and sample files that are refused.
#include "coseg/CvtExporter.h"

#include "overseg/SegTestMeshes.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using testsupport::readText;
using testsupport::writeText;

template <class Step>
std::string console(Step step)
{
    ::testing::internal::CaptureStdout();
    step();
    return ::testing::internal::GetCapturedStdout();
}

// The corner tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1) with triangles
// T0 (0,2,1), T1 (0,1,3), T2 (0,3,2), T3 (1,2,3). Edge k joins corners k and
// k+1, so the neighbours are T0: 2 3 1, T1: 0 3 2, T2: 1 3 0, T3: 0 2 1.
// Every dihedral angle exceeds 1 radian (90 degrees between the axis faces,
// 125 degrees to the slanted one), so every angle is 1, every weight 1 and,
// all edges being convex, every written weight 0.1.
const char* const kTetrahedronTriangles =
    "4\n"
    "0.333330 0.333330 0.000000\n"
    "0.333330 0.000000 0.333330\n"
    "0.000000 0.333330 0.333330\n"
    "0.333330 0.333330 0.333330\n"
    "2 0.100000 3 0.100000 1 0.100000\n"
    "0 0.100000 3 0.100000 2 0.100000\n"
    "1 0.100000 3 0.100000 0 0.100000\n"
    "0 0.100000 2 0.100000 1 0.100000\n";

TEST(CvtExporter, TetrahedronWithoutSamples)
{
    testsupport::TempDir dir;
    Tri::CTriMesh mesh;
    segtest::build(mesh, segtest::tetrahedron());
    writeText(dir.file("t.pts"), "0\n");
    CCvtExporter exporter(mesh);
    const std::string out = console([&] {
        ASSERT_TRUE(exporter.loadSamplePoints(dir.file("t.pts")));
        exporter.mapSamplesToTriangles();
        exporter.calcCreaseWeights();
        ASSERT_TRUE(exporter.saveCvtFile(dir.file("t.cvt")));
    });
    EXPECT_EQ(out, "min_angle = 1, max_angle = 1\nconvex: max = 0.1, min = 0.1\nconcave: max = 0, min = 10\n");
    EXPECT_EQ(readText(dir.file("t.cvt")), std::string("0\n\n") + kTetrahedronTriangles);
}

TEST(CvtExporter, SamplesTakeTheirNearestTriangleWrittenWithBlanks)
{
    // Fewer triangles (4) than the five centroids a sample asks for.
    testsupport::TempDir dir;
    Tri::CTriMesh mesh;
    segtest::build(mesh, segtest::tetrahedron());
    writeText(dir.file("t.pts"), "3\n0.3 0.3 0.3\n0.3 0.3 -0.1\n-1 0.3 0.3\n");
    CCvtExporter exporter(mesh);
    console([&] {
        ASSERT_TRUE(exporter.loadSamplePoints(dir.file("t.pts")));
        exporter.mapSamplesToTriangles();
        exporter.calcCreaseWeights();
        ASSERT_TRUE(exporter.saveCvtFile(dir.file("t.cvt")));
    });
    EXPECT_EQ(exporter.sampleTriangles(), (std::vector<int>{3, 0, 2}));
    EXPECT_EQ(readText(dir.file("t.cvt")), std::string("3\n3 0  2 \n") + kTetrahedronTriangles);
}

TEST(CvtExporter, ConcaveCreasesWeighMoreThanConvexOnesAndOpenEdgesNothing)
{
    // Flat, rising by 45 degrees (concave crease at x = 1), flat again
    // (convex crease at x = 2). Triangle 2i+1 meets triangle 2i-2 across
    // x = i; triangle 2i meets 2i+3 across x = i+1; edges at y = 0 and y = 1
    // are open.
    Tri::CTriMesh mesh;
    segtest::build(mesh, segtest::valleyRidgeStrip());
    CCvtExporter exporter(mesh);
    const std::string out = console([&] { exporter.calcCreaseWeights(); });
    const std::vector<Vector3>& w = exporter.edgeWeights();
    EXPECT_FLOAT_EQ(w[0][1], 1.0f);   // concave: (45 / 45)^0.33
    EXPECT_FLOAT_EQ(w[3][2], 1.0f);
    EXPECT_FLOAT_EQ(w[2][1], 0.1f);   // convex: scaled by 0.1
    EXPECT_FLOAT_EQ(w[5][2], 0.1f);
    EXPECT_FLOAT_EQ(w[0][2], 0.0f);   // flat diagonal
    EXPECT_FLOAT_EQ(w[0][0], 0.0f);   // open edge
    EXPECT_EQ(mesh.m_pTriangles[0].m_nbIdx[0], -1);
    EXPECT_EQ(out, "min_angle = 0, max_angle = 0.785398\nconvex: max = 0.1, min = 0.1\nconcave: max = 1, min = 1\n");

    testsupport::TempDir dir;
    console([&] { ASSERT_TRUE(exporter.saveCvtFile(dir.file("s.cvt"))); });
    const std::string text = readText(dir.file("s.cvt"));
    EXPECT_NE(text.find("\n-1 0.000000 3 1.000000 1 0.000000\n"), std::string::npos) << text;
}

TEST(CvtExporter, AFlatMeshHasWeightZeroEverywhere)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, segtest::strip({{0, 0}, {1, 0}, {2, 0}}));
    CCvtExporter exporter(mesh);
    const std::string out = console([&] { exporter.calcCreaseWeights(); });
    for (const Vector3& w : exporter.edgeWeights())
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(w[k], 0.0f);
    EXPECT_EQ(out, "min_angle = 0, max_angle = 0\nconvex: max = 0, min = 10\nconcave: max = 0, min = 10\n");
}

struct BadSampleFile {
    const char* text;
    const char* why;
};

TEST(CvtExporter, MalformedSampleFilesAreRefusedWithTheirName)
{
    const BadSampleFile cases[] = {
        {"3\n0 0 0\n1 1 1\n", "fewer points than its count"},
        {"-2\n", "the point count is negative"},
        {"many\n1 2 3\n", "the point count is not a number"},
        {"", "the point count is not a number"},
        // The count must be whole: "2.5" would shift every coordinate.
        {"2.5\n0 0 0\n1 1 1\n", "the point count is not a whole number"},
        {"2x\n0 0 0\n1 1 1\n", "the point count is not a number"},
        {"1e1\n0 0 0\n", "the point count is not a whole number"},
        {"99999999999\n0 0 0\n", "the point count is out of range"},
        {"-99999999999\n", "the point count is negative"},
        {"2\n0 0 0\n1 x 1\n", "a coordinate that is not a number"},
        {"1\n0 nan 0\n", "a coordinate that is not finite"},
        {"2147483647\n0 0 0\n", "fewer points than its count"},
    };
    testsupport::TempDir dir;
    Tri::CTriMesh mesh;
    segtest::build(mesh, segtest::tetrahedron());
    for (const BadSampleFile& c : cases) {
        const std::string path = dir.file("bad.pts");
        writeText(path, c.text);
        CCvtExporter exporter(mesh);
        bool loaded = true;
        const std::string out = console([&] { loaded = exporter.loadSamplePoints(path); });
        EXPECT_FALSE(loaded) << c.text;
        EXPECT_TRUE(exporter.samplePoints().empty());
        EXPECT_NE(out.find("  $$ ERROR: Fail to load sample points " + path), std::string::npos) << out;
        EXPECT_NE(out.find(c.why), std::string::npos) << out;
    }
    // Files that cannot be read say why.
    const std::pair<std::string, const char*> unreadable[] = {
        {dir.file("missing.pts"), "cannot read the file (No such file or directory)"},
        {dir.path().string(), "cannot read the file (is a folder)"},
        {"/dev/zero", "cannot read the file (not a regular file)"},
    };
    for (const auto& [path, why] : unreadable) {
        CCvtExporter exporter(mesh);
        const std::string out = console([&] { EXPECT_FALSE(exporter.loadSamplePoints(path)); });
        EXPECT_NE(out.find(why), std::string::npos) << out;
    }
}

TEST(CvtExporter, AnUnwritableFileIsReported)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, segtest::tetrahedron());
    CCvtExporter exporter(mesh);
    testsupport::TempDir dir;
    const std::string path = dir.file("no-such-folder/t.cvt");
    const std::string out = console([&] { EXPECT_FALSE(exporter.saveCvtFile(path)); });
    EXPECT_EQ(out, "  $$ ERROR: Fail to write file " + path + "!\n");
}

}  // namespace
