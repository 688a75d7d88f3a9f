// The grouped OBJ of the rendering export: its layout, the group range
// (labels 0..3; 2..5 with an empty first group; all -1), and the file loading
// back through our own OBJ reader with the same triangles.
#include "coseg/RenderExporter.h"

#include "overseg/SegTestMeshes.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using testsupport::readText;

// A tetrahedron named "chair" with the given labels.
struct Chair {
    // Builds the four-face tetrahedron; the file name set here becomes the object name and the
    // prefix of every group name in the export.
    explicit Chair(const std::vector<int>& labels)
    {
        segtest::build(mesh, segtest::tetrahedron());
        mesh.m_fileName = "chair";
        segtest::setLabels(mesh, labels);
    }
    // Exports into `dir` and returns the file's text.
    std::string exported(const testsupport::TempDir& dir, std::string* console = nullptr)
    {
        // Every call writes this one path, so when cases share a directory each export must
        // replace the earlier file's text for the exact comparisons to hold.
        const std::string path = dir.file("r_chair_50_gt.obj");
        ::testing::internal::CaptureStdout();
        const bool ok = CRenderExporter(mesh).saveRenderObj(path);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ok);
        if (console)
            *console = out;
        return readText(path);
    }
    Tri::CTriMesh mesh;
};

// The labels do not change this part: an object line, then the four vertices at six decimals
// between two vertex-count lines. Each case therefore states only its groups.
const char* const kHeader =
    "# Object Name\no chair\n\n# Vertex 4\n"
    "v 0.000000 0.000000 0.000000\nv 1.000000 0.000000 0.000000\n"
    "v 0.000000 1.000000 0.000000\nv 0.000000 0.000000 1.000000\n"
    "# Vertex 4\n\n# Groups\n\n";

struct GroupCase {
    std::vector<int> labels;
    std::string groups;
};

// Groups run from the smaller of the lowest label and 1 up to the larger of the highest label and
// 0. Labels 0..3 give 0..3, labels 2..5 give 1..5, and all -1 gives -1..0. Faces appear in
// triangle order with 1-based corners, and an empty group still gets its g line.
TEST(RenderExporter, OneGroupPerLabelFromAtMostOneToAtLeastZero)
{
    const GroupCase cases[] = {
        {{0, 1, 2, 3},
         "g chair_0\nf 1 3 2\n\ng chair_1\nf 1 2 4\n\ng chair_2\nf 1 4 3\n\ng chair_3\nf 2 3 4\n\n"},
        {{2, 5, 2, 4},
         "g chair_1\n\ng chair_2\nf 1 3 2\nf 1 4 3\n\ng chair_3\n\ng chair_4\nf 2 3 4\n\ng chair_5\nf 1 2 4\n\n"},
        {{-1, -1, -1, -1}, "g chair_-1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n\ng chair_0\n\n"},
    };
    testsupport::TempDir dir;
    for (const GroupCase& c : cases) {
        Chair chair(c.labels);
        std::string console;
        EXPECT_EQ(chair.exported(dir, &console), kHeader + c.groups);
        // On success the progress line is printed once, ending in finished!.
        EXPECT_EQ(console, "  * Save OBJ files for 3ds Max rendering ... finished!\n");
    }
}

TEST(RenderExporter, TheFileLoadsBackWithTheSameTriangles)
{
    testsupport::TempDir dir;
    Tri::CTriMesh mesh;
    segtest::build(mesh, segtest::valleyRidgeStrip());
    mesh.m_fileName = "strip";
    segtest::setLabels(mesh, {1, 0, 2, 2, 0, 1});
    const std::string path = dir.file("r_strip.obj");
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(CRenderExporter(mesh).saveRenderObj(path));
    ::testing::internal::GetCapturedStdout();

    Tri::CTriMesh back;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(back.LoadModel(path.c_str(), kFormatObj));
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(back.m_nVertices, mesh.m_nVertices);
    // Sorting undoes the reordering that grouping imposes, while each triple keeps its corner
    // order, so vertex numbering and winding must both survive the round trip.
    auto corners = [](const Tri::CTriMesh& m) {
        std::vector<std::array<int, 3>> all;
        for (int t = 0; t < m.m_nTriangles; ++t)
            all.push_back({m.m_pTriangles[t].m_vIdx[0], m.m_pTriangles[t].m_vIdx[1], m.m_pTriangles[t].m_vIdx[2]});
        std::sort(all.begin(), all.end());
        return all;
    };
    EXPECT_EQ(corners(back), corners(mesh));
}

TEST(RenderExporter, AnUnwritableFileOrAHugeLabelRangeIsRefused)
{
    testsupport::TempDir dir;
    Chair chair({0, 1, 2, 3});
    // The subdirectory does not exist, so writing fails and the progress line is cut short by an
    // error naming the path.
    const std::string path = dir.file("missing/r.obj");
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(CRenderExporter(chair.mesh).saveRenderObj(path));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "  * Save OBJ files for 3ds Max rendering ... \n  $$ ERROR: Fail to write file " + path + "!\n");

    // Labels 0 to 2000000000 would need about two billion groups, so the export is refused before
    // any file exists.
    Chair wide({0, 1, 2, 2000000000});
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(CRenderExporter(wide.mesh).saveRenderObj(dir.file("r_wide.obj")));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("span too many groups"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("r_wide.obj")));
}

}  // namespace
