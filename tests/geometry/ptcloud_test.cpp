// Point clouds: neighbours (count, order, never the point itself), PCA
// normals, loading from the three formats, the console output and the
// normalisation.
#include "geometry/PtCloud.h"

#include "../io/ReaderTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using readertest::DataFile;
using readertest::ScratchDir;

namespace {

// A cloud built in memory from positions.
void Fill(Pts::CPtCloud& cloud, const std::vector<Vector3>& positions)
{
    // AddPoint gives each point its insertion position as m_index, which the neighbour checks
    // compare against.
    for (const Vector3& p : positions)
        cloud.AddPoint(new Pts::CPoint(p));
}

// A fixed seed makes the cloud repeatable. The order in which the three u(rng) arguments are
// evaluated is unspecified, but every check compares against this same vector, so that order does
// not matter.
std::vector<Vector3> RandomPoints(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Vector3> out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(u(rng), u(rng), u(rng));
    return out;
}

// The header declares the point count with zero faces and edges; %.9g prints enough digits for
// each float to read back exactly.
std::string OffText(const std::vector<Vector3>& points)
{
    std::string text = "OFF\n" + std::to_string(points.size()) + " 0 0\n";
    char line[128];
    for (const Vector3& p : points) {
        std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", p.x, p.y, p.z);
        text += line;
    }
    return text;
}

// The render mode stays at points even after a request for smooth; an unloaded cloud is invalid
// and refuses to save.
TEST(PtCloud, ConstructedAsPointsModel)
{
    Pts::CPtCloud cloud;
    EXPECT_EQ(cloud.GetModelType(), kModelPtCloud);
    EXPECT_EQ(cloud.GetRenderMode(), kRenderPoints);
    cloud.SetRenderMode(kRenderSmooth);
    EXPECT_EQ(cloud.GetRenderMode(), kRenderPoints);
    EXPECT_FALSE(cloud.IsValid());
    EXPECT_FALSE(cloud.SaveModel("/nonexistent/never-written.obj", kFormatObj));
}

// A new point's normal starts as +z, the default kept when no normal can be computed.
TEST(PtCloud, AddPointNumbersThePoints)
{
    Pts::CPtCloud cloud;
    Fill(cloud, {{0, 0, 0}, {1, 0, 0}});
    ASSERT_EQ(cloud.PointCount(), 2);
    EXPECT_EQ(cloud.Point(1).m_index, 1);
    EXPECT_EQ(cloud.Point(0).m_normal.z, 1.0f);
}

struct CountCase {
    int points;
    int expectedNeighbors;
};

class NeighborCounts : public ::testing::TestWithParam<CountCase> {};

// Neighbours are the k nearest other points, nearest first, as a brute-force
// search finds them; small clouds list all the other points.
TEST_P(NeighborCounts, MatchBruteForceAndNeverListThePointItself)
{
    const CountCase& c = GetParam();
    // Each size gets its own seed, so the sizes do not share a prefix of the same points.
    const std::vector<Vector3> positions = RandomPoints(c.points, 7u + static_cast<unsigned>(c.points));
    Pts::CPtCloud cloud;
    Fill(cloud, positions);
    cloud.BuildNeighbors(Pts::CPtCloud::kNeighborCount);
    for (int i = 0; i < c.points; ++i) {
        const Pts::CPoint& p = cloud.Point(i);
        ASSERT_EQ(static_cast<int>(p.m_pNeighbors.size()), c.expectedNeighbors) << i;
        // The reference is all other points sorted by squared distance, with index breaking ties;
        // random floats make exact ties unlikely.
        std::vector<std::pair<float, int>> all;
        for (int j = 0; j < c.points; ++j)
            if (j != i)
                all.push_back({(positions[j] - positions[i]).SquaredLength(), j});
        std::sort(all.begin(), all.end());
        for (int r = 0; r < c.expectedNeighbors; ++r) {
            EXPECT_NE(p.m_pNeighbors[r], &p);
            EXPECT_EQ(p.m_pNeighbors[r]->m_index, all[r].second) << "point " << i << " rank " << r;
        }
    }
}

// The cases expect min(n - 1, 20) neighbours: 21 points give 20, and 22 or 300 points still give
// 20.
INSTANTIATE_TEST_SUITE_P(Sizes, NeighborCounts,
                         ::testing::Values(CountCase{1, 0}, CountCase{2, 1}, CountCase{5, 4}, CountCase{20, 19},
                                           CountCase{21, 20}, CountCase{22, 20}, CountCase{300, 20}));

TEST(PtCloud, CoincidentPointsNeverListThemselves)
{
    // 30 copies of one position plus a few others: the kd-tree may return any
    // copy first, yet no point may name itself.
    std::vector<Vector3> positions(30, Vector3(0.5f, 0.5f, 0.5f));
    // The extra points sit at integer x, so only the copies have x = 0.5.
    for (int i = 0; i < 10; ++i)
        positions.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
    Pts::CPtCloud cloud;
    Fill(cloud, positions);
    // Each copy has 29 others at distance 0, which fill all 20 slots.
    cloud.BuildNeighbors(20);
    for (int i = 0; i < cloud.PointCount(); ++i) {
        const Pts::CPoint& p = cloud.Point(i);
        ASSERT_EQ(p.m_pNeighbors.size(), 20u);
        for (const Pts::CPoint* q : p.m_pNeighbors)
            EXPECT_NE(q, &p) << i;
        // No neighbour twice.
        std::vector<const Pts::CPoint*> sorted(p.m_pNeighbors.begin(), p.m_pNeighbors.end());
        std::sort(sorted.begin(), sorted.end());
        // After sorting by pointer, any neighbour listed twice would show up as two equal adjacent
        // entries.
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    }
    // The copies' nearest neighbours are other copies (distance 0).
    EXPECT_EQ(cloud.Point(0).m_pNeighbors[0]->m_position.x, 0.5f);
}

struct PlaneCase {
    const char* name;
    Vector3 normal;
};

class PlanarClouds : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(PlanarClouds, NormalsAreParallelToThePlaneNormal)
{
    Vector3 n = GetParam().normal.Normalized();
    // Two unit vectors spanning the plane.
    Vector3 a = std::fabs(n.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    a = (a - n * a.Dot(n)).Normalized();
    const Vector3 b = n.Cross(a);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Vector3> positions;
    for (int i = 0; i < 400; ++i)
        positions.push_back(Vector3(0.3f, -0.2f, 0.7f) + a * u(rng) + b * u(rng));
    Pts::CPtCloud cloud;
    Fill(cloud, positions);
    cloud.BuildNeighbors(20);
    cloud.ComputeNormals();
    for (int i = 0; i < cloud.PointCount(); ++i) {
        const Vector3& m = cloud.Point(i).m_normal;
        EXPECT_NEAR(m.Length(), 1.0f, 1e-4f);
        // A normal from PCA has no preferred sign, so only the absolute value of the dot product
        // is checked.
        EXPECT_NEAR(std::fabs(m.Dot(n)), 1.0f, 1e-3f) << i;  // either sign
    }
}

INSTANTIATE_TEST_SUITE_P(Planes, PlanarClouds,
                         ::testing::Values(PlaneCase{"XY", {0, 0, 1}}, PlaneCase{"YZ", {1, 0, 0}},
                                           PlaneCase{"Tilted", {1, 2, 3}}, PlaneCase{"Steep", {-0.2f, 1, 0.1f}}),
                         [](const ::testing::TestParamInfo<PlaneCase>& info) { return std::string(info.param.name); });

// A lone point has no neighbours, so no covariance can be formed and the +z default stays.
TEST(PtCloud, PointWithoutNeighboursKeepsTheDefaultNormal)
{
    Pts::CPtCloud cloud;
    Fill(cloud, {{1, 2, 3}});
    cloud.BuildNeighbors(20);
    cloud.ComputeNormals();
    EXPECT_EQ(cloud.Point(0).m_normal.z, 1.0f);
}

struct FormatCase {
    const char* name;
    int format;
    const char* fixture;
    int points;
};

class CloudFormats : public ::testing::TestWithParam<FormatCase> {};

// Mesh files load as clouds of all their vertices; faces are ignored.
TEST_P(CloudFormats, LoadAllVerticesAndNormalise)
{
    const FormatCase& c = GetParam();
    Pts::CPtCloud cloud;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(cloud.LoadModel(DataFile(c.fixture).c_str(), c.format));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(cloud.PointCount(), c.points);
    EXPECT_EQ(cloud.m_fileFormat, c.format);
    // Box centred at the origin with diagonal 2; normals of unit length.
    EXPECT_NEAR((cloud.m_bboxMax + cloud.m_bboxMin).Length(), 0.0f, 1e-5f);
    EXPECT_NEAR((cloud.m_bboxMax - cloud.m_bboxMin).Length(), 2.0f, 1e-5f);
    for (int i = 0; i < cloud.PointCount(); ++i)
        EXPECT_NEAR(cloud.Point(i).m_normal.Length(), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CloudFormats,
    ::testing::Values(FormatCase{"Obj", kFormatObj, "obj/two_groups.obj", 5},
                      FormatCase{"PlyAscii", kFormatPly, "ply/quads_ascii.ply", 6},
                      FormatCase{"PlyBinary", kFormatPly, "ply/quads_binary_be.ply", 6},
                      FormatCase{"OffShort", kFormatOff, "off/short_points.off", 4}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// The face list is named vertex_index rather than vertex_indices; a cloud reads only the vertex
// element, so the file still loads.
TEST(PtCloud, PlyFaceListUnderAnotherNameStillLoadsAsCloud)
{
    ScratchDir dir;
    const std::string path = dir.Write("vi.ply",
                                       "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                                       "property float z\nelement face 1\nproperty list uchar int vertex_index\n"
                                       "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
    Pts::CPtCloud cloud;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(cloud.LoadModel(path.c_str(), kFormatPly));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(cloud.PointCount(), 3);
}

// The box (1, 2, 3)-(4, 6, 3) has extents 3, 4, 0, giving diagonal 5, scale 2 / 5 = 0.4 and centre
// (2.5, 4, 3). The repeated point is kept, so #Vertex is 4, and the box line comes before the
// summary.
TEST(PtCloud, ConsolePrintsTheFileBoxThenTheSummary)
{
    ScratchDir dir;
    const std::string path = dir.Write("pts.off", "OFF\n4 0 0\n1 2 3\n4 2 3\n1 6 3\n1 2 3\n");
    Pts::CPtCloud cloud;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(cloud.LoadModel(path.c_str(), kFormatOff));
    cloud.PrintInfo();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Box diagonal of the file's coordinates is 5: scale 2 / 5.
    EXPECT_EQ(out,
              "Vector3(1, 2, 3) Vector3(4, 6, 3) "
              "\n--------------------------------------------------\n"
              "Load POINT CLOUD DATA successfully!\n"
              " File name: \"pts\",\tFile format: 3\n"
              " #Vertex = 4\n"
              " unify scale = 0.4\n"
              "--------------------------------------------------\n");
    EXPECT_FLOAT_EQ(cloud.m_scale, 0.4f);
    EXPECT_FLOAT_EQ(cloud.m_center.x, 2.5f);
    EXPECT_FLOAT_EQ(cloud.m_center.y, 4.0f);
    EXPECT_EQ(cloud.GetFileName(), std::string("pts"));
}

// Loading builds neighbours and then normalises, so the neighbour pointers must follow the points
// as they move.
TEST(PtCloud, NeighboursSurviveNormalisation)
{
    ScratchDir dir;
    const std::vector<Vector3> positions = RandomPoints(50, 11);
    const std::string path = dir.Write("r.off", OffText(positions));
    Pts::CPtCloud cloud;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(cloud.LoadModel(path.c_str(), kFormatOff));
    ::testing::internal::GetCapturedStdout();
    // Neighbour lists point at the moved points themselves.
    const Pts::CPoint& p = cloud.Point(0);
    ASSERT_EQ(p.m_pNeighbors.size(), 20u);
    const float scale = cloud.m_scale;
    // m_index still gives the point's position in the file, so the original coordinates can be
    // looked up.
    const Vector3 original = positions[static_cast<std::size_t>(p.m_pNeighbors[0]->m_index)];
    // Normalisation subtracts the centre, then multiplies by the scale.
    const Vector3 expected = (original - cloud.m_center) * scale;
    EXPECT_NEAR((p.m_pNeighbors[0]->m_position - expected).Length(), 0.0f, 1e-5f);
}

struct FailCase {
    const char* name;
    const char* file;
    const char* text;
    int format;
};

class CloudLoadFailures : public ::testing::TestWithParam<FailCase> {};

TEST_P(CloudLoadFailures, FailWithoutEndingTheProcess)
{
    const FailCase& c = GetParam();
    ScratchDir dir;
    // A null text leaves the file uncreated, which covers the missing-file case.
    const std::string path = c.text ? dir.Write(c.file, c.text) : dir.Path(c.file);
    Pts::CPtCloud cloud;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Standard error is captured too, because failed loads report there.
    EXPECT_FALSE(cloud.LoadModel(path.c_str(), c.format));
    ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(cloud.IsValid());
}

// A vp line fails the OBJ load. One point or three coincident points leave a box with no diagonal
// to scale by, and format code 0 matches no reader.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloudLoadFailures,
    ::testing::Values(FailCase{"MissingObj", "none.obj", nullptr, kFormatObj},
                      FailCase{"ObjVp", "vp.obj", "v 0 0 0\nvp 1\nv 1 1 1\n", kFormatObj},
                      FailCase{"EmptyObj", "e.obj", "# nothing\n", kFormatObj},
                      FailCase{"BrokenPly", "b.ply", "ply\nformat ascii 1.0\n", kFormatPly},
                      FailCase{"OnePoint", "one.off", "OFF\n1 0 0\n1 2 3\n", kFormatOff},
                      FailCase{"AllCoincide", "same.off", "OFF\n3 0 0\n1 2 3\n1 2 3\n1 2 3\n", kFormatOff},
                      FailCase{"UnknownFormat", "x.xyz", "1 2 3\n", 0}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

}  // namespace
