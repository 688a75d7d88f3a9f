// The geodesic-distances command: the written file, its numbers against the
// loaded (normalised) mesh, and every refusal.
#include "support/TempFiles.h"
#include "geometry/TriMesh.h"
#include "workbench/GeodesicCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

namespace {

using testsupport::TempDir;

// A flat 3 x 3 grid of unit cells in the plane z = 0 (convex, so geodesic
// distances are straight-line ones), plus a lone triangle far away.
std::string gridWithIsland()
{
    // OFF header "19 19 0": 16 grid vertices plus 3 island vertices, and 9 cells of 2 triangles
    // each plus 1 island triangle, so 18 + 1 = 19 faces.
    std::ostringstream s;
    s << "OFF\n19 19 0\n";
    // Vertices go row by row, so vertex (x, y) has index y * 4 + x; for example (1, 1) is index 5,
    // the interior source the tests use.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            s << x << " " << y << " 0\n";
    // Indices 16, 17 and 18, far from the grid and joined to it by no edge, so no grid source can
    // reach them.
    s << "10 10 0\n11 10 0\n10 11 0\n";
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // For the cell at (x, y): a is its lower-left corner, b lower-right, c = a + 5
            // upper-right (one row of 4 up, one step right), d = a + 4 upper-left; cell (0, 0)
            // gives 0, 1, 5, 4.
            const int a = y * 4 + x, b = a + 1, c = a + 5, d = a + 4;
            // Each cell is split along its a-c diagonal into two triangles with the same winding.
            s << "3 " << a << " " << b << " " << c << "\n3 " << a << " " << c << " " << d << "\n";
        }
    // The island triangle is the last face, index 18.
    s << "3 16 17 18\n";
    return s.str();
}

// Parses one number per line with strtod; a line with no number becomes 0.0 rather than being
// skipped.
std::vector<double> readNumbers(const std::string& path)
{
    std::istringstream in(testsupport::readText(path));
    std::vector<double> values;
    for (std::string line; std::getline(in, line);)
        values.push_back(std::strtod(line.c_str(), nullptr));
    return values;
}

// SetUp only writes the grid file, and loading is a separate step, so a test can run a command
// before any model exists.
class GeodesicCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file("grid.off");
        testsupport::writeText(path, gridWithIsland());
    }
    void load()
    {
        ::testing::internal::CaptureStdout();
        // Standard output is captured so the load summary stays out of the test log.
        ASSERT_TRUE(wb.m_modelList.AddTriMesh(path.c_str(), kFormatOff));
        ::testing::internal::GetCapturedStdout();
    }
    // The algorithm is given by name and mapped through the command's own name table; the console
    // text is returned only if asked for.
    CommandResult run(const std::string& algorithm, int source, const std::string& out, std::string* console = nullptr)
    {
        ::testing::internal::CaptureStdout();
        // A name outside the table stands for a value no front end can send.
        const GeodesicAlgorithm type =
            ValueOf(GeodesicAlgorithmTexts(), algorithm, static_cast<GeodesicAlgorithm>(-1));
        const CommandResult r = cmdGeodesicDistances(wb, {type, source}, out);
        const std::string text = ::testing::internal::GetCapturedStdout();
        if (console)
            *console = text;
        return r;
    }
    TempDir dir;
    std::string path;
    Workbench wb;
};

}  // namespace

TEST_F(GeodesicCommand, WritesOneDistancePerVertex)
{
    load();
    const auto& mesh = *static_cast<Tri::CTriMesh*>(wb.m_modelList.GetCurrentModel());
    for (const char* algorithm : {"exact", "dijkstra", "subdivision"}) {
        const std::string out = dir.file(std::string(algorithm) + ".txt");
        std::string console;
        // Source 5 is grid point (1, 1).
        const CommandResult r = run(algorithm, 5, out, &console);
        ASSERT_TRUE(r.ok) << r.note;
        EXPECT_NE(console.find("finished!\n"), std::string::npos) << console;
        const std::vector<double> d = readNumbers(out);
        ASSERT_EQ(d.size(), 19u);
        // The source's own distance must be exactly zero.
        EXPECT_EQ(d[5], 0.0);
        for (int k = 16; k < 19; ++k)
            EXPECT_EQ(d[k], 1e100) << algorithm;  // the island
        // Distances are compared against the loaded positions, not the grid coordinates written to
        // the file, since the mesh is normalised on loading.
        const Vector3& s = mesh.m_pVertices[5].m_position;
        for (int k = 0; k < 16; ++k) {
            const double straight = (mesh.m_pVertices[k].m_position - s).Length();
            // On this flat convex grid the geodesic is the straight line, so the exact method must
            // match it; the other two may only be longer (paths bent along edges), never shorter
            // beyond 1e-6.
            if (std::string(algorithm) == "exact")
                EXPECT_NEAR(d[k], straight, 1e-6) << k;
            else
                EXPECT_GE(d[k], straight - 1e-6) << k;
        }
    }
    // Unreached vertices are written as 1e100 in "%.9g".
    EXPECT_NE(testsupport::readText(dir.file("exact.txt")).find("\n1e+100\n"), std::string::npos);
}

TEST_F(GeodesicCommand, RefusesWithoutUsableInput)
{
    std::string console;
    // Runs before load(), so there is no current model.
    CommandResult r = run("exact", 0, dir.file("none.txt"), &console);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(console.find("  $$ ERROR: no current model!\n"), std::string::npos) << console;

    load();
    // 19 is one past the last vertex index, 18.
    r = run("exact", 19, dir.file("range.txt"), &console);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(console.find("out of range"), std::string::npos) << console;
    r = run("exact", -1, dir.file("range.txt"));
    EXPECT_FALSE(r.ok);
    // "geodesic" is not in the table, so the command receives the out-of-range value -1.
    r = run("geodesic", 0, dir.file("name.txt"));
    EXPECT_FALSE(r.ok);
    // The parent folder does not exist, so the file cannot be opened for writing.
    r = run("exact", 0, dir.file("missing-folder/out.txt"), &console);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(console.find("cannot write"), std::string::npos) << console;
    // A refused run must not leave an output file behind.
    for (const char* name : {"none.txt", "range.txt", "name.txt"})
        EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
}

// The point-cloud half runs only if AddPtCloud accepts the file; otherwise only the fin case is
// checked.
TEST_F(GeodesicCommand, RefusesPointCloudsAndFins)
{
    // A point cloud as the current model.
    const std::string points = dir.file("points.off");
    testsupport::writeText(points, "OFF\n3 0 0\n0 0 0\n1 0 0\n0 1 0\n");
    ::testing::internal::CaptureStdout();
    const bool loaded = wb.m_modelList.AddPtCloud(points.c_str(), kFormatOff);
    ::testing::internal::GetCapturedStdout();
    if (loaded) {
        std::string console;
        EXPECT_FALSE(run("exact", 0, dir.file("cloud.txt"), &console).ok);
        EXPECT_NE(console.find("not a triangle mesh"), std::string::npos) << console;
    }
    // Three triangles on one side.
    const std::string fin = dir.file("fin.off");
    // Edge 0-1 is shared by the three faces (0 1 2), (1 0 3) and (0 1 4), so the mesh is
    // non-manifold along it.
    testsupport::writeText(fin, "OFF\n5 3 0\n0 0 0\n1 0 0\n0 1 0\n0 -1 0\n0 0 1\n3 0 1 2\n3 1 0 3\n3 0 1 4\n");
    ::testing::internal::CaptureStdout();
    // The newly loaded fin becomes the current model, replacing the point cloud as the command's
    // input.
    ASSERT_TRUE(wb.m_modelList.AddTriMesh(fin.c_str(), kFormatOff));
    ::testing::internal::GetCapturedStdout();
    std::string console;
    EXPECT_FALSE(run("dijkstra", 0, dir.file("fin.txt"), &console).ok);
    EXPECT_NE(console.find("not manifold"), std::string::npos) << console;
    // The non-manifold refusal also leaves no output file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("fin.txt")));
}
