// CCoSeg's label regions: tiny-patch merging (messages, relabelling, pieces
// with no neighbour, stale counts) and adjustPartIdx on split regions.
#include "coseg/CoSeg.h"
#include "overseg/SegTestMeshes.h"

#include <gtest/gtest.h>

namespace {

using segtest::build;
using segtest::labelsOf;
using segtest::setLabels;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The strip's x-coordinates 0, 1, 1.0078125 and 3.0078125 give quad areas 1, 0.0078125 and 2, out
// of 3.0078125 in total; the middle share is about 0.26 %. Label 2 is renumbered to 1 so the
// labels stay contiguous.
TEST(MergeTinyPatches, SmallestGoesIntoItsSmallestNeighbourAndLabelsCloseUp)
{
    // Flat quads of widths 1, 1/128 and 2: the middle one is below 0.4 % of
    // the area and joins the left (smaller) neighbour; label 2 becomes 1.
    Tri::CTriMesh mesh;
    build(mesh, segtest::strip({{0, 0}, {1, 0}, {1.0078125f, 0}, {3.0078125f, 0}}));
    setLabels(mesh, {0, 0, 1, 1, 2, 2});
    // The merge reads m_nPatches as the number of labels, so it is set together with the labels;
    // the stale-count test below shows what a wrong value does.
    mesh.m_nPatches = 3;
    CCoSeg coSeg;
    // Output is captured from before the call, so the whole printed message, trailing newline
    // included, can be compared.
    CaptureStdout();
    coSeg.mergeTinyPatches(&mesh);
    // The message gives the tiny patch and its receiver by their labels before renumbering, with
    // both areas; 1/128 prints exactly.
    EXPECT_EQ(GetCapturedStdout(), "small_ptch_idx = 1, area = 0.0078125; merge_ptch_idx = 0, area = 1\n");
    EXPECT_EQ(labelsOf(mesh), (std::vector<int>{0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(mesh.m_nPatches, 2);
}

// An unused label has area 0, yet the expected empty output shows it is not reported as a tiny
// patch. It only disappears when the labels close up.
TEST(MergeTinyPatches, LabelsNoTriangleCarriesAreDropped)
{
    // An over-segmentation file without labels 1 and 3 (largest 4: five
    // patches counted, three used): the labels close up, silently.
    Tri::CTriMesh mesh;
    build(mesh, segtest::valleyRidgeStrip());
    setLabels(mesh, {0, 0, 2, 2, 4, 4});
    mesh.m_nPatches = 5;
    CCoSeg coSeg;
    CaptureStdout();
    coSeg.mergeTinyPatches(&mesh);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(labelsOf(mesh), (std::vector<int>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(mesh.m_nPatches, 3);
}

// Baseline: no patch of the valley-ridge strip falls below the threshold, so labels, count and
// output are all unchanged.
TEST(MergeTinyPatches, NothingBelowTheThresholdPrintsNothing)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::valleyRidgeStrip());
    setLabels(mesh, {0, 0, 1, 1, 2, 2});
    mesh.m_nPatches = 3;
    CCoSeg coSeg;
    CaptureStdout();
    coSeg.mergeTinyPatches(&mesh);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(labelsOf(mesh), (std::vector<int>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(mesh.m_nPatches, 3);
}

// The second tetrahedron is scaled by 0.01, so its area is 1e-4 of the first. It is far below the
// threshold but shares no edge with patch 0, so it has nothing to join; the call must still return
// and leave it alone.
TEST(MergeTinyPatches, TinySeparatePieceStaysAndTheLoopEnds)
{
    segtest::MeshShape shape = segtest::tetrahedron();
    // Vertices of the small copy follow the first four, so its corners are shifted by 4.
    for (const Vector3& p : segtest::tetrahedron().positions)
        shape.positions.push_back(Vector3(5, 5, 5) + p * 0.01f);
    for (const auto& t : segtest::tetrahedron().triangles)
        shape.triangles.push_back({t[0] + 4, t[1] + 4, t[2] + 4});
    Tri::CTriMesh mesh;
    build(mesh, shape);
    setLabels(mesh, {0, 0, 0, 0, 1, 1, 1, 1});
    mesh.m_nPatches = 2;
    CCoSeg coSeg;
    CaptureStdout();
    coSeg.mergeTinyPatches(&mesh);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(mesh.m_nPatches, 2);
    EXPECT_EQ(labelsOf(mesh), (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}));
}

// Label 2 is present while the count says 2 patches. The call must report "$$ ERROR" and leave
// both labels and count untouched.
TEST(MergeTinyPatches, LabelsBeyondAStaleCountChangeNothing)
{
    Tri::CTriMesh mesh;
    build(mesh, segtest::valleyRidgeStrip());
    setLabels(mesh, {0, 0, 1, 1, 2, 2});
    mesh.m_nPatches = 2;
    CCoSeg coSeg;
    CaptureStdout();
    coSeg.mergeTinyPatches(&mesh);
    EXPECT_NE(GetCapturedStdout().find("$$ ERROR"), std::string::npos);
    EXPECT_EQ(labelsOf(mesh), (std::vector<int>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(mesh.m_nPatches, 2);
}

// One parameterised case: name becomes the test-name suffix, before and after are per-triangle
// labels, and console is the exact expected output.
struct RegionCase {
    const char* name;
    segtest::MeshShape shape;
    std::vector<int> before;
    std::vector<int> after;
    std::string console;
};

class AdjustPartIdx : public ::testing::TestWithParam<RegionCase> {};

// Each connected run of equal labels gets a fresh label, numbered in order of its lowest triangle
// index.
TEST_P(AdjustPartIdx, EveryConnectedRegionGetsItsOwnLabel)
{
    const RegionCase& c = GetParam();
    Tri::CTriMesh mesh;
    build(mesh, c.shape);
    setLabels(mesh, c.before);
    // 7 matches no case's region count, so keeping it shows adjustPartIdx does not rewrite
    // m_nPatches.
    mesh.m_nPatches = 7;
    CCoSeg coSeg;
    CaptureStdout();
    coSeg.adjustPartIdx(&mesh);
    EXPECT_EQ(GetCapturedStdout(), c.console);
    EXPECT_EQ(labelsOf(mesh), c.after);
    EXPECT_EQ(mesh.m_nPatches, 7);
    // Every triangle's m_mark must come back as 0 after the call.
    for (int i = 0; i < mesh.m_nTriangles; ++i)
        EXPECT_EQ(mesh.m_pTriangles[i].m_mark, 0);
}

// The expected output is "adjust part idx", then the numbers 1 to n for n regions, then
// "finished!". The lambda names each case by its name field.
INSTANTIATE_TEST_SUITE_P(
    Meshes, AdjustPartIdx,
    ::testing::Values(
        // Label 0 on both ends of a strip: two regions, numbered by their
        // lowest triangle.
        RegionCase{"SplitLabelOnAStrip", segtest::valleyRidgeStrip(), {4, 4, 0, 0, 4, 4}, {0, 0, 1, 1, 2, 2},
                   "adjust part idx\n1 2 3 finished!\n"},
        RegionCase{"SameLabelOnTwoPieces", segtest::twoTetrahedra(), {3, 3, 3, 3, 3, 3, 3, 3},
                   {0, 0, 0, 0, 1, 1, 1, 1}, "adjust part idx\n1 2 finished!\n"},
        RegionCase{"UnlabelledTrianglesFormRegionsToo", segtest::valleyRidgeStrip(), {-1, -1, 5, 5, -1, -1},
                   {0, 0, 1, 1, 2, 2}, "adjust part idx\n1 2 3 finished!\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// 100001 profile points give 100000 quads, that is 200000 triangles.
TEST(AdjustPartIdx, LargeRegionNeedsNoDeepRecursion)
{
    // A strip of 200000 triangles in one label: a recursive fill would
    // exhaust the stack.
    std::vector<std::pair<float, float>> profile;
    for (int i = 0; i <= 100000; ++i)
        profile.push_back({static_cast<float>(i), 0.0f});
    Tri::CTriMesh mesh;
    build(mesh, segtest::strip(profile));
    // One label, 8, on every triangle must become a single region, label 0, with only "1" printed.
    setLabels(mesh, std::vector<int>(mesh.m_nTriangles, 8));
    CCoSeg coSeg;
    CaptureStdout();
    coSeg.adjustPartIdx(&mesh);
    EXPECT_EQ(GetCapturedStdout(), "adjust part idx\n1 finished!\n");
    EXPECT_EQ(labelsOf(mesh), std::vector<int>(mesh.m_nTriangles, 0));
}

}  // namespace
