// OFF files read as points: only the announced vertex lines count.
#include "io/AccessOff.h"

#include "ReaderTestFiles.h"

#include <gtest/gtest.h>

using readertest::DataFile;
using readertest::ScratchDir;

namespace {

// The data file announces 5 vertices but holds 4; reading points accepts the shortfall with a
// warning and keeps the four, whereas reading a mesh fails on it.
TEST(OffPoints, FewerVertexLinesThanAnnouncedWarnsAndKeepsThem)
{
    const std::string path = DataFile("off/short_points.off");
    IO::CAccessOff reader;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(reader.ReadPoints(path.c_str()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Expected 5 vertices, but read only 4 vertices in file " + path + "\n");
    ASSERT_EQ(reader.m_meshData.m_nVertices, 4);
    EXPECT_EQ(reader.m_meshData.m_vertices[3].m_position.z, 1.0f);
    EXPECT_EQ(reader.m_meshData.m_nTriangles, 0);
}

// The header announces 3 vertices, so only the next three lines are read: numbers after a vertex's
// three coordinates are dropped, leading blanks allowed, and the face and garbage lines never
// examined, leaving no message and no triangles.
TEST(OffPoints, FaceLinesAndEverythingAfterTheVerticesAreIgnored)
{
    ScratchDir dir;
    const std::string path =
        dir.Write("m.off", "# comment\n\nOFF\n3 1 3\n0 0 0 extra 5\n1 0 0\n  0 1 0\n3 0 1 2\nnot a number\n");
    IO::CAccessOff reader;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(reader.ReadPoints(path.c_str()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(reader.m_meshData.m_nVertices, 3);
    EXPECT_EQ(reader.m_meshData.m_vertices[2].m_position.y, 1.0f);
    EXPECT_EQ(reader.m_meshData.m_nTriangles, 0);
}

// The counts on the keyword line, also glued to it, as for meshes.
TEST(OffPoints, CountsOnTheKeywordLine)
{
    // Each header gives 3 vertices on the keyword line, glued to OFF or after COFF with a comment;
    // the same file is rewritten and read with a fresh reader on each pass.
    ScratchDir dir;
    for (const char* header : {"OFF 3 1 0\n", "OFF3 1 0\n", "COFF 3 1 0 # colours\n"}) {
        SCOPED_TRACE(header);
        const std::string path = dir.Write("k.off", std::string(header) + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
        IO::CAccessOff reader;
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(reader.ReadPoints(path.c_str()));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(reader.m_meshData.m_nVertices, 3);
        EXPECT_EQ(reader.m_meshData.m_vertices[1].m_position.x, 1.0f);
    }
}

struct OffBadCase {
    const char* name;
    const char* text;
    const char* message;  // with %s for the path
};

class OffPointsBad : public ::testing::TestWithParam<OffBadCase> {};

// Each message holds %s once; it is replaced by the path and the whole standard error must match.
// A failed read leaves the vertex count at 0.
TEST_P(OffPointsBad, FailsWithTheMessage)
{
    const OffBadCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.Write("bad.off", c.text);
    IO::CAccessOff reader;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(reader.ReadPoints(path.c_str()));
    std::string expected = c.message;
    expected.replace(expected.find("%s"), 2, path);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
    EXPECT_EQ(reader.m_meshData.m_nVertices, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OffPointsBad,
    ::testing::Values(
        OffBadCase{"TwoHeaderNumbers", "OFF\n# c\n3 1\n", "Syntax error reading header on line 3 in file %s\n"},
        OffBadCase{"ZeroVertices", "OFF\n0 0 0\n", "Syntax error reading header on line 2 in file %s\n"},
        OffBadCase{"BadVertex", "OFF\n2 0 0\n0 0 0\n1 x 0\n",
                   "Syntax error with vertex coordinates on line 4 in file %s\n"},
        OffBadCase{"NoHeader", "# only a comment\n", "No OFF header found in file %s\n"}),
    [](const ::testing::TestParamInfo<OffBadCase>& info) { return std::string(info.param.name); });

TEST(OffPoints, UnopenableFile)
{
    ScratchDir dir;
    const std::string path = dir.Path("missing.off");
    IO::CAccessOff reader;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(reader.ReadPoints(path.c_str()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unable to open file " + path + ": No such file or directory\n");
}

}  // namespace
