// IO::CAccessOff::ReadMesh: a table of OFF texts with the expected outcome,
// counts, corners or positions, and the exact standard-error and standard-
// output texts ("{path}" stands for the file's path).

#include "io/AccessOff.h"

#include "geometry/MeshFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

using fixtures::ScratchDir;

namespace {

// Three vertices in the z = 0 plane, and a tetrahedron of four vertices and four triangles whose
// corners are zero-based as OFF numbers them.
const std::string kThreeVertices = "0 0 0\n1 0 0\n0 1 0\n";
const std::string kTetrahedronBody =
    "0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n";

// One table row. Empty corners or positions skip those checks, leaving the counts to check them;
// output defaults to empty because most rows print nothing on standard output.
struct OffCase {
    const char* name;
    std::string text;
    bool ok;
    int vertices;
    int triangles;
    std::string messages;                     // exact standard error
    std::vector<std::array<int, 3>> corners;  // checked when not empty
    std::vector<Vector3> positions;           // checked when not empty
    std::string output = "";                  // exact standard output
};

// Replaces every {path} with the path. The search resumes after the inserted text, so a path that
// itself contains {path} is not replaced again and the loop ends; "a {path} b {path}" gets two
// replacements.
std::string replacePath(std::string text, const std::string& path)
{
    const std::string key = "{path}";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
        text.replace(at, key.size(), path), at += path.size();
    return text;
}

// Float forms: 1e2 is 100, 0x1p1 a hexadecimal 2 and 2. is 2, while 1e39 overflows float and is
// reported as not finite, like nan. The NUL row's length argument keeps the embedded NUL and what
// follows it; the NUL ends the line, leaving the face two corners.
std::vector<OffCase> cases()
{
    const std::string longComment = "#" + std::string(1500, 'a') + "\n";
    // The first vertex's 5 characters plus 1017 blanks fill exactly 1022, so the second vertex
    // falls into the next piece and this one line gives two vertices.
    const std::string splitVertex = "0 0 0" + std::string(1017, ' ') + "1 0 0\n";
    // The cube header 8 6 12 announces six faces; each quad becomes two triangles, so 12 are read
    // and the split is reported on standard output. A header of 2 faces with one quad warns of 1
    // face read though 2 triangles exist. Too few vertices fail a mesh read, even with 2000000000
    // announced; too few faces only warn unless none were read. A non-numeric corner reads as 0,
    // and a corner count below four or not a number reads three corners.
    return {
        {"keyword line then counts", "OFF\n4 4 6\n" + kTetrahedronBody, true, 4, 4, "",
         {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}, {}},
        {"counts without keyword", "3 1 0\n" + kThreeVertices + "3 0 1 2\n", true, 3, 1, "", {}, {}},
        {"keyword variants are skipped", "NOFF\n3 1 0\n" + kThreeVertices + "3 0 1 2\n", true, 3,
         1, "", {}, {}},
        {"comments, blank lines, tabs and CRLF",
         "# made by hand\r\n\r\n  \t\nOFF\r\n# counts\n\t3 1 0\r\n 0 0 0\r\n1\t0 0\r\n0 1 0 \r\n"
         "\t3  2\t1 0\r\n",
         true, 3, 1, "", {{2, 1, 0}}, {}},
        {"header with two numbers counts comment and empty lines", "# c\n\nOFF\n4 4\n", false, 0,
         0, "Syntax error reading header on line 4 in file {path}\n", {}, {}},
        {"header of zeros", "OFF\n0 0 0\n", false, 0, 0,
         "Syntax error reading header on line 2 in file {path}\n", {}, {}},
        {"negative vertex count", "OFF\n-3 1 0\n", false, 0, 0,
         "Syntax error reading header on line 2 in file {path}\n", {}, {}},
        {"count beyond int", "OFF\n99999999999 1 0\n", false, 0, 0,
         "Syntax error reading header on line 2 in file {path}\n", {}, {}},
        // Other tools put the counts on the keyword line, some glue them to it.
        {"counts on the keyword line", "OFF 3 1 0\n" + kThreeVertices + "3 0 1 2\n", true, 3, 1, "",
         {{0, 1, 2}}, {}},
        {"counts glued to the keyword", "# cube\nOFF8 6 12\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
         "4 0 3 2 1\n4 4 5 6 7\n4 0 1 5 4\n4 1 2 6 5\n4 2 3 7 6\n4 3 0 4 7\n", true, 8, 12, "",
         {{0, 3, 2}, {0, 2, 1}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7},
          {2, 7, 6}, {3, 0, 4}, {3, 4, 7}}, {}, "6 polygons split into triangles in file {path}\n"},
        {"counts after a keyword variant", "COFF 3 1 0 # coloured\n" + kThreeVertices + "3 0 1 2\n", true, 3, 1, "",
         {}, {}},
        {"keyword line with two counts names its own line", "# c\nOFF 3 1\n" + kThreeVertices, false, 0, 0,
         "Syntax error reading header on line 2 in file {path}\n", {}, {}},
        {"keyword line with a comment", "OFF # made by hand\n3 1 0\n" + kThreeVertices + "3 0 1 2\n", true, 3, 1,
         "", {}, {}},
        // Polygons become fans, as in OBJ files; faces are counted, not triangles.
        {"polygon splits into a fan", "OFF\n5 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 2 0\n5 0 1 2 3 4\n",
         true, 5, 3, "", {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}, {},
         "1 polygons split into triangles in file {path}\n"},
        {"polygon with face colours after its corners", "OFF\n4 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3 255 0 0\n",
         true, 4, 2, "", {{0, 1, 2}, {0, 2, 3}}, {}, "1 polygons split into triangles in file {path}\n"},
        {"polygon missing corners", "OFF\n4 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n5 0 1 2 3\n", false, 0, 0,
         "Syntax error with face on line 7 in file {path}\n", {}, {}},
        {"polygon corner beyond the vertices", "OFF\n4 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 4\n", false, 0,
         0, "Face index 4 out of range 0..3 on line 7 in file {path}\n", {}, {}},
        {"faces announced are faces, not triangles", "OFF\n4 2 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n",
         true, 4, 2, "Expected 2 faces, but read only 1 faces in file {path}\n", {}, {},
         "1 polygons split into triangles in file {path}\n"},
        {"fewer faces than announced is a warning", "OFF\n4 5 6\n" + kTetrahedronBody, true, 4, 4,
         "Expected 5 faces, but read only 4 faces in file {path}\n", {}, {}},
        {"extra numbers and lines after the last face are ignored",
         "OFF\n3 1 0\n0 0 0 9 9\n1 0 0\n0 1 0\n3 0 1 2 255 0 0\ngarbage\n3 7 7 7\n", true, 3, 1,
         "", {{0, 1, 2}}, {}},
        {"non-numeric corner reads as 0", "OFF\n3 1 0\n" + kThreeVertices + "3 1 x 2\n", true, 3,
         1, "", {{1, 0, 2}}, {}},
        {"a corner count below four reads three corners", "OFF\n3 1 0\n" + kThreeVertices + "1 2 0 1\n", true, 3,
         1, "", {{2, 0, 1}}, {}},
        {"a corner count that is no number reads three corners", "OFF\n3 1 0\n" + kThreeVertices + "x 2 0 1\n",
         true, 3, 1, "", {{2, 0, 1}}, {}},
        {"float forms", "OFF\n3 1 0\n1e2 -.5 +3\n0x1p1 -0 2.\n0 1 0\n3 0 1 2\n", true, 3, 1, "",
         {}, {{100, -0.5f, 3}, {2, 0, 2}, {0, 1, 0}}},
        {"bad vertex", "OFF\n3 1 0\n0 0 0\n1 x 0\n", false, 0, 0,
         "Syntax error with vertex coordinates on line 4 in file {path}\n", {}, {}},
        {"vertex with two coordinates", "OFF\n3 1 0\n\n0 0\n", false, 0, 0,
         "Syntax error with vertex coordinates on line 4 in file {path}\n", {}, {}},
        {"non-finite vertex", "OFF\n3 1 0\n0 0 0\nnan 0 0\n", false, 0, 0,
         "Vertex coordinates are not finite on line 4 in file {path}\n", {}, {}},
        {"face with two corners", "OFF\n3 1 0\n" + kThreeVertices + "3 0 1\n", false, 0, 0,
         "Syntax error with face on line 6 in file {path}\n", {}, {}},
        {"face with two corners and a trailing blank", "OFF\n3 1 0\n" + kThreeVertices + "3 0 1 \n",
         false, 0, 0, "Syntax error with face on line 6 in file {path}\n", {}, {}},
        {"corner beyond the vertices", "OFF\n3 1 0\n" + kThreeVertices + "# f\n3 0 1 3\n", false, 0,
         0, "Face index 3 out of range 0..2 on line 7 in file {path}\n", {}, {}},
        {"negative corner", "OFF\n3 1 0\n" + kThreeVertices + "3 0 -1 2\n", false, 0, 0,
         "Face index -1 out of range 0..2 on line 6 in file {path}\n", {}, {}},
        {"empty file", "", false, 0, 0, "No OFF header found in file {path}\n", {}, {}},
        {"comments only", "# one\n\n   # two\n", false, 0, 0,
         "No OFF header found in file {path}\n", {}, {}},
        {"keyword only", "OFF\n", false, 0, 0, "No OFF header found in file {path}\n", {}, {}},
        {"fewer vertices than announced", "OFF\n3 1 0\n0 0 0\n", false, 0, 0,
         "Expected 3 vertices, but read only 1 vertices in file {path}\n", {}, {}},
        {"huge count, little data", "OFF\n2000000000 1 0\n0 0 0\n", false, 0, 0,
         "Expected 2000000000 vertices, but read only 1 vertices in file {path}\n", {}, {}},
        {"no faces announced", "OFF\n3 0 0\n" + kThreeVertices, false, 0, 0,
         "No triangles in file {path}\n", {}, {}},
        {"faces announced but absent", "OFF\n3 2 0\n" + kThreeVertices, false, 0, 0,
         "Expected 2 faces, but read only 0 faces in file {path}\nNo triangles in file {path}\n",
         {}, {}},
        {"a NUL byte ends its line", "OFF\n3 1 0\n" + kThreeVertices + std::string("3 0 1\0 2\n", 10),
         false, 0, 0, "Syntax error with face on line 6 in file {path}\n", {}, {}},
        // Lines longer than 1022 characters are read in pieces, each handled
        // as a line of its own but reported with the line's true number.
        {"long comment continues as a line", longComment + "OFF\n3 1 0\n", false, 0, 0,
         "Syntax error reading header on line 1 in file {path}\n", {}, {}},
        {"long vertex line gives two vertices",
         "OFF\n3 1 0\n" + splitVertex + "0 1 0\n3 0 1 2\n", true, 3, 1, "", {{0, 1, 2}},
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"long line keeps later line numbers", "OFF\n3 1 0\n" + splitVertex + "0 1 0\n3 0 1\n",
         false, 0, 0, "Syntax error with face on line 5 in file {path}\n", {}, {}},
        {"CR-only line ends", "OFF\r3 1 0\r" + std::string("0 0 0\r1 0 0\r0 1 0\r") + "3 0 1 x\r", true, 3, 1, "",
         {{0, 1, 0}}, {}},
        {"CR-only line numbers", "OFF\r3 1 0\r0 0 0\r1 0 0\r0 1 0\r3 0 1\r", false, 0, 0,
         "Syntax error with face on line 6 in file {path}\n", {}, {}},
        {"coordinate beyond float", "OFF\n3 1 0\n0 0 0\n1e39 0 0\n", false, 0, 0,
         "Vertex coordinates are not finite on line 4 in file {path}\n", {}, {}},
    };
}

}  // namespace

// Every row rewrites the same file and uses a fresh reader. Counters and vector sizes must both
// match, so a failed read has to leave its lists empty, not only reset the counts.
TEST(OffReader, TableOfFiles)
{
    ScratchDir dir;
    const std::string path = dir.file("case.off");
    for (const OffCase& c : cases()) {
        SCOPED_TRACE(c.name);
        fixtures::writeText(path, c.text);
        IO::CAccessOff reader;
        // Split polygons are reported on standard output; warnings and errors go to standard
        // error.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const bool ok = reader.ReadMesh(path.c_str());
        const std::string output = testing::internal::GetCapturedStdout();
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(messages, replacePath(c.messages, path));
        EXPECT_EQ(output, replacePath(c.output, path));
        const IO::CMeshData& data = reader.m_meshData;
        EXPECT_EQ(data.m_nVertices, c.vertices);
        EXPECT_EQ(data.m_nTriangles, c.triangles);
        EXPECT_EQ(static_cast<int>(data.m_vertices.size()), c.vertices);
        EXPECT_EQ(static_cast<int>(data.m_triangles.size()), c.triangles);
        if (!c.corners.empty()) {
            ASSERT_EQ(data.m_triangles.size(), c.corners.size());
            // The triangle index is streamed with each mismatch so the failing triangle is named
            // alongside the row's trace.
            for (std::size_t t = 0; t < c.corners.size(); ++t)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(data.m_triangles[t].m_vIdx[k], c.corners[t][k]) << t;
        }
        if (!c.positions.empty()) {
            // Positions compare exactly; every coordinate in the table is exactly representable as
            // a float.
            ASSERT_EQ(data.m_vertices.size(), c.positions.size());
            for (std::size_t v = 0; v < c.positions.size(); ++v)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(data.m_vertices[v].m_position[k], c.positions[v][k]) << v;
        }
    }
}

// A missing file gives the system's reason for the failed open; a folder is reported with its own
// reason, is a folder.
TEST(OffReader, MissingFileAndDirectory)
{
    ScratchDir dir;
    IO::CAccessOff reader;
    const std::string missing = dir.file("missing.off");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reader.ReadMesh(missing.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open file " + missing + ": No such file or directory\n");

    const std::string folder = dir.path().string();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reader.ReadMesh(folder.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to read file " + folder + ": is a folder\n");
}

// A device or pipe is refused at once: /dev/zero would otherwise be read
// until memory runs out (a link to it the same).
TEST(OffReader, DeviceIsRefusedAtOnce)
{
    if (!std::filesystem::exists("/dev/zero"))
        GTEST_SKIP() << "no /dev/zero here";
    ScratchDir dir;
    const std::string link = dir.file("zero.off");
    // The link resolves to /dev/zero, so the refusal has to follow the link and look at its
    // target's kind.
    std::filesystem::create_symlink("/dev/zero", link);
    for (const std::string& path : {std::string("/dev/zero"), link}) {
        IO::CAccessOff mesh, points;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mesh.ReadMesh(path.c_str()));
        EXPECT_FALSE(points.ReadPoints(path.c_str()));
        const std::string expected = "Unable to read file " + path + ": not a regular file\n";
        // Each of the two readers writes its own line, so the same message is expected twice.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), expected + expected);
    }
}

// A second read replaces the first one's records.
TEST(OffReader, ReadingAgainStartsFromEmptyLists)
{
    // The tetrahedron leaves 4 vertices and 4 triangles; after the triangle file the counts must
    // be 3 and 1, not sums or the larger file's.
    ScratchDir dir;
    const std::string tet = dir.file("tet.off");
    const std::string tri = dir.file("tri.off");
    fixtures::writeText(tet, "OFF\n4 4 6\n" + kTetrahedronBody);
    fixtures::writeText(tri, "OFF\n3 1 0\n" + kThreeVertices + "3 0 1 2\n");
    IO::CAccessOff reader;
    ASSERT_TRUE(reader.ReadMesh(tet.c_str()));
    ASSERT_TRUE(reader.ReadMesh(tri.c_str()));
    EXPECT_EQ(reader.m_meshData.m_nVertices, 3);
    EXPECT_EQ(reader.m_meshData.m_nTriangles, 1);
}

TEST(OffReader, PathLongerThan255Characters)
{
    ScratchDir dir;
    std::filesystem::path folder = dir.path();
    for (char c : {'x', 'y', 'z'})
        folder /= std::string(120, c);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "m.off").string();
    ASSERT_GT(path.size(), 360u);
    fixtures::writeText(path, "OFF\n3 1 0\n" + kThreeVertices + "3 0 1 4\n");
    IO::CAccessOff reader;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reader.ReadMesh(path.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Face index 4 out of range 0..2 on line 6 in file " + path + "\n");
}
