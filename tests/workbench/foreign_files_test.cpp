// Files other tools write, opened as File > Open Tri-Mesh opens them: one
// unit cube written eight ways (quads and triangles, counts on the keyword
// line, "vertex_index" lists, empty OBJ fields, continued lines, suffixes in
// upper case) loads every time with its whole surface, and files that cannot
// be read are refused at once with a message naming the file and the reason.
#include "workbench/FileCommands.h"

#include "geometry/TriMesh.h"
#include "support/Fifo.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::TempDir;

const char* const kCubeVertices[8] = {"0 0 0", "1 0 0", "1 1 0", "0 1 0", "0 0 1", "1 0 1", "1 1 1", "0 1 1"};
// Outward quads, 0-based.
const int kCubeQuads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

std::string offVertices()
{
    std::string text;
    for (const char* v : kCubeVertices)
        text += std::string(v) + "\n";
    return text;
}

std::string offQuads()
{
    std::string text;
    for (const auto& q : kCubeQuads)
        text += "4 " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " + std::to_string(q[2]) + " " +
                std::to_string(q[3]) + "\n";
    return text;
}

std::string offTriangles()
{
    std::string text;
    for (const auto& q : kCubeQuads)
        text += "3 " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " + std::to_string(q[2]) + "\n3 " +
                std::to_string(q[0]) + " " + std::to_string(q[2]) + " " + std::to_string(q[3]) + "\n";
    return text;
}

// OBJ faces, 1-based, each corner written by `corner`.
template <class Corner>
std::string objQuads(Corner corner, const std::string& beforeLastCorner = " ")
{
    std::string text;
    for (const char* v : kCubeVertices)
        text += std::string("v ") + v + "\n";
    text += "vn 0 0 1\nvt 0 0\n";
    for (const auto& q : kCubeQuads)
        text += "f " + corner(q[0] + 1) + " " + corner(q[1] + 1) + " " + corner(q[2] + 1) + beforeLastCorner +
                corner(q[3] + 1) + "\n";
    return text;
}

// A binary little-endian PLY with the face list named "vertex_index".
std::string binaryPlyWithVertexIndex()
{
    std::string text =
        "ply\nformat binary_little_endian 1.0\nelement vertex 8\nproperty float x\nproperty float y\n"
        "property float z\nelement face 6\nproperty list uchar int vertex_index\nend_header\n";
    auto put = [&text](const void* bytes, std::size_t n) { text.append(static_cast<const char*>(bytes), n); };
    for (int v = 0; v < 8; ++v) {
        const float xyz[3] = {kCubeVertices[v][0] == '1' ? 1.0f : 0.0f, kCubeVertices[v][2] == '1' ? 1.0f : 0.0f,
                              kCubeVertices[v][4] == '1' ? 1.0f : 0.0f};
        put(xyz, sizeof xyz);
    }
    for (const auto& q : kCubeQuads) {
        const std::uint8_t n = 4;
        put(&n, 1);
        const std::int32_t corners[4] = {q[0], q[1], q[2], q[3]};
        put(corners, sizeof corners);
    }
    return text;
}

// What a command printed on the process's standard output and error (the
// readers' messages go straight to the terminal streams) and its outcome.
struct TerminalOutput {
    OpenFilesOutcome outcome;
    std::string out, err;
    const std::string& Out() const { return out; }
    const std::string& Error() const { return err; }
};

template <class Command>
TerminalOutput runCapturingTerminal(Command command)
{
    TerminalOutput result;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    result.outcome = command();
    result.err = ::testing::internal::GetCapturedStderr();
    result.out = ::testing::internal::GetCapturedStdout();
    return result;
}

struct ReaderCase {
    const char* name;
    const char* fileName;
    std::string contents;
    std::string console;  // a line the load prints on standard output ("" for none); <f> is the path
};

TEST(ForeignFiles, EveryWayOfWritingTheCubeLoadsItsWholeSurface)
{
    const ReaderCase cases[] = {
        {"OFF triangles, upper-case suffix", "cube.OFF", "OFF\n8 12 0\n" + offVertices() + offTriangles(), ""},
        {"OFF quads", "cube.off", "OFF\n8 6 0\n" + offVertices() + offQuads(),
         "6 polygons split into triangles in file <f>\n"},
        {"OFF counts on the keyword line", "cube.Off", "OFF 8 6 12\n" + offVertices() + offQuads(),
         "6 polygons split into triangles in file <f>\n"},
        {"OFF counts glued to the keyword", "cube.off", "OFF8 6 12\n" + offVertices() + offQuads(),
         "6 polygons split into triangles in file <f>\n"},
        {"PLY vertex_index quads, upper-case suffix", "scan.PLY", binaryPlyWithVertexIndex(),
         "6 polygons split into triangles in file <f>\n"},
        {"OBJ quads, upper-case suffix", "cube.OBJ", objQuads([](int v) { return std::to_string(v); }), ""},
        {"OBJ empty normal fields", "cube.obj", objQuads([](int v) { return std::to_string(v) + "//"; }), ""},
        {"OBJ empty last fields", "cube.obj", objQuads([](int v) { return std::to_string(v) + "/1/"; }), ""},
        {"OBJ continued face lines", "cube.obj", objQuads([](int v) { return std::to_string(v); }, " \\\n  "), ""},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file(c.fileName);
        testsupport::writeText(path, c.contents);
        Workbench wb;
        const TerminalOutput console = runCapturingTerminal([&] { return cmdOpenTriMeshes(wb, {}, {path}); });
        const OpenFilesOutcome& outcome = console.outcome;
        ASSERT_TRUE(outcome.ok) << outcome.note << console.Error();
        ASSERT_EQ(wb.m_modelList.GetModelNum(), 1);
        const auto& mesh = *static_cast<const Tri::CTriMesh*>(wb.m_modelList.GetModel(0));
        EXPECT_EQ(mesh.m_nVertices, 8);
        EXPECT_EQ(mesh.m_nTriangles, 12);
        EXPECT_EQ(mesh.m_nEdges, 18) << "a closed cube: every edge has two triangles";
        // Normalised to a box diagonal of 2: side 2 / sqrt(3), area 6 side^2 = 8.
        EXPECT_NEAR(mesh.m_totalArea, 8.0f, 1e-4f);
        std::string expected = c.console;
        if (const std::size_t at = expected.find("<f>"); at != std::string::npos)
            expected.replace(at, 3, path);
        if (!expected.empty())
            EXPECT_NE(console.Out().find(expected), std::string::npos) << console.Out();
        else
            EXPECT_EQ(console.Out().find("polygons split"), std::string::npos) << console.Out();
        EXPECT_EQ(console.Error(), "");
    }
}

// Files that cannot be read are refused at once, naming the file and the
// true reason, and nothing is loaded.
TEST(ForeignFiles, UnreadableFilesSayWhy)
{
    TempDir dir;
    const std::string loop = dir.file("loop.obj");
    std::filesystem::create_symlink(loop, loop);
    const std::string pipe = dir.file("pipe.off");
    ASSERT_TRUE(testsupport::makeFifo(pipe));
    const std::string headerOnLine3 = dir.file("short.off");
    testsupport::writeText(headerOnLine3, "# counts missing one\n\nOFF 8 6\n" + offVertices());
    struct Case {
        std::string path;
        std::string message;
    };
    for (const Case& c : {Case{loop, "\"" + loop + "\" (Too many levels of symbolic links)"},
                          Case{pipe, pipe + ": is a named pipe (FIFO)"},
                          Case{headerOnLine3, "Syntax error reading header on line 3 in file " + headerOnLine3}}) {
        SCOPED_TRACE(c.path);
        Workbench wb;
        TerminalOutput console;
        EXPECT_TRUE(testsupport::ReturnsWithoutWaiting(
            pipe, [&] { console = runCapturingTerminal([&] { return cmdOpenTriMeshes(wb, {}, {c.path}); }); }));
        EXPECT_FALSE(console.outcome.ok);
        EXPECT_EQ(wb.m_modelList.GetModelNum(), 0);
        EXPECT_NE(console.Error().find(c.message), std::string::npos) << console.Error();
    }
}

}  // namespace
