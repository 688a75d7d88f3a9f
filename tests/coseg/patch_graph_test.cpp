// The patch graph of co-segmentation and the descriptors built on it:
// border lengths and creases (concave full, convex damped), merging of small
// patches into the neighbour of the longest border (and not when there is
// none), the graph of the groups, and histogram and LPS rows that agree with
// the patch feature files.
#include "coseg/CoSeg.h"
#include "coseg/PatchDescriptors.h"
#include "coseg/PatchGraph.h"
#include "coseg/ShapeMeshes.h"
#include "overseg/SegTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Patch of every triangle of a strip: its segment (triangles 2i, 2i+1).
std::vector<int> segmentPatches(const Tri::CTriMesh& mesh)
{
    std::vector<int> patches;
    for (int t = 0; t < mesh.m_nTriangles; ++t)
        patches.push_back(t / 2);
    return patches;
}

}  // namespace

TEST(PatchGraph, BordersCarryLengthAndCreaseConcaveFullConvexDamped)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, segtest::valleyRidgeStrip());  // concave at x = 1, convex at x = 2
    const PatchGraph graph = BuildPatchGraph(mesh, segmentPatches(mesh), 3, 0.5);
    ASSERT_EQ(graph.size(), 3);
    EXPECT_EQ(graph.triangles[1], (std::vector<int>{2, 3}));
    EXPECT_NEAR(graph.areas[0], 1.0, 1e-6);
    EXPECT_NEAR(graph.areas[1], std::sqrt(2.0), 1e-5);
    ASSERT_EQ(graph.borders.size(), 2u);
    EXPECT_EQ(graph.borders[0].a, 0);
    EXPECT_EQ(graph.borders[0].b, 1);
    EXPECT_NEAR(graph.borders[0].length, 1.0, 1e-6);
    EXPECT_NEAR(graph.borders[0].crease, kPi / 4, 1e-5);
    EXPECT_EQ(graph.borders[1].a, 1);
    EXPECT_EQ(graph.borders[1].b, 2);
    EXPECT_NEAR(graph.borders[1].crease, 0.5 * kPi / 4, 1e-5);
    // Edges inside a patch, and open boundary edges, belong to no border.
    const PatchGraph one = BuildPatchGraph(mesh, std::vector<int>(6, 0), 1, 0.5);
    EXPECT_TRUE(one.borders.empty());
}

TEST(PatchGraph, SmallPatchesMergeIntoTheNeighbourOfTheLongestBorder)
{
    // A 4 x 4 grid (two triangles per cell, cells of area 1): patch 0 is
    // the left column (area 4), patch 1 the rest but for the cell at (1, 3),
    // which is patch 2: it shares one unit of border with patch 0 and two
    // with patch 1, the larger one. Patch 3 takes no triangle.
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::grid(4));
    std::vector<int> patches(static_cast<std::size_t>(mesh.m_nTriangles));
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const int cell = t / 2, x = cell % 4, y = cell / 4;
        patches[t] = x < 1 ? 0 : (x == 1 && y == 3 ? 2 : 1);
    }
    const PatchGraph graph = BuildPatchGraph(mesh, patches, 4, 0.2);
    int groups = 0;
    std::vector<int> groupOf = GroupSmallPatches(graph, 2.0, groups);
    EXPECT_EQ(groups, 2);
    EXPECT_EQ(groupOf, (std::vector<int>{0, 1, 1, -1}));
    const PatchGraph grouped = GroupGraph(graph, groupOf, groups);
    EXPECT_NEAR(grouped.areas[1], 12.0, 1e-5);
    EXPECT_EQ(grouped.triangles[1].size(), 24u);
    ASSERT_EQ(grouped.borders.size(), 1u);
    EXPECT_NEAR(grouped.borders[0].length, 4.0, 1e-5);
    EXPECT_NEAR(grouped.borders[0].crease, 0.0, 1e-6);

    // A threshold above every patch merges them all into one group.
    groupOf = GroupSmallPatches(graph, 100.0, groups);
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(groupOf, (std::vector<int>{0, 0, 0, -1}));
}

TEST(PatchGraph, ASmallPieceWithoutNeighboursStaysAGroupOfItsOwn)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, segtest::twoTetrahedra());
    const std::vector<int> patches{0, 0, 0, 0, 1, 1, 1, 1};
    const PatchGraph graph = BuildPatchGraph(mesh, patches, 2, 0.2);
    EXPECT_TRUE(graph.borders.empty());
    int groups = 0;
    EXPECT_EQ(GroupSmallPatches(graph, 100.0, groups), (std::vector<int>{0, 1}));
    EXPECT_EQ(groups, 2);
}

TEST(PatchDescriptors, HistogramsAreThePatchFilesRowsScaledToUnitSum)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::ellipsoid(8, 12, 1.0f, 0.6f, 0.4f));
    mesh.m_nPatches = 5;
    std::vector<int> patches(static_cast<std::size_t>(mesh.m_nTriangles));
    std::vector<float> values(patches.size());
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        patches[t] = mesh.m_pTriangles[t].m_center.x < 0 ? t % 2 : 2 + t % 3;
        mesh.m_pTriangles[t].m_label = patches[t];
        values[t] = mesh.m_pTriangles[t].m_center.z * 3.0f + 0.1f * static_cast<float>(t % 7);
    }
    const PatchGraph graph = BuildPatchGraph(mesh, patches, 5, 0.2);
    const int k = 7;
    CCoSeg coseg;
    struct Case {
        CoSegDescriptor descriptor;
        int (CCoSeg::*files)(Tri::CTriMesh*, std::vector<float>&, std::vector<std::vector<float>>&, int);
    };
    for (const Case& c : {Case{CoSegDescriptor::AGD, &CCoSeg::calcFeatureMatrix_AGD},
                          Case{CoSegDescriptor::SDF, &CCoSeg::calcFeatureMatrix_SDF},
                          Case{CoSegDescriptor::GCurv, &CCoSeg::calcFeatureMatrix_GCurv},
                          Case{CoSegDescriptor::CG, &CCoSeg::calcFeatureMatrix_CGHist}}) {
        SCOPED_TRACE(DescriptorName(c.descriptor));
        std::vector<float> forFiles = values, normalised = values;
        std::vector<std::vector<float>> counts;
        testing::internal::CaptureStdout();
        ASSERT_EQ((coseg.*c.files)(&mesh, forFiles, counts, k), 1);
        testing::internal::GetCapturedStdout();
        NormaliseForHistogram(c.descriptor, normalised);
        const std::vector<std::vector<double>> rows = HistogramRows(normalised, graph, k);
        ASSERT_EQ(rows.size(), counts.size());
        for (std::size_t p = 0; p < rows.size(); ++p) {
            const double total = std::accumulate(counts[p].begin(), counts[p].end(), 0.0);
            EXPECT_NEAR(std::accumulate(rows[p].begin(), rows[p].end(), 0.0), 1.0, 1e-12);
            for (int b = 0; b < k; ++b)
                EXPECT_NEAR(rows[p][b], counts[p][b] / total, 1e-12) << "patch " << p << " bin " << b;
        }
    }
    // LPS rows are the patch LPS file's rows.
    std::vector<std::vector<float>> lps;
    testing::internal::CaptureStdout();
    ASSERT_EQ(coseg.calcFeatureLPS(&mesh, lps), 1);
    testing::internal::GetCapturedStdout();
    const std::vector<std::vector<double>> lpsRows = LpsRows(mesh, graph);
    for (std::size_t p = 0; p < lps.size(); ++p)
        for (int j = 0; j < 3; ++j)
            EXPECT_FLOAT_EQ(static_cast<float>(lpsRows[p][j]), lps[p][j]);
}

TEST(PatchDescriptors, DescribeModelLaysOutOneBlockPerDescriptorThenLps)
{
    Tri::CTriMesh mesh;
    segtest::build(mesh, shapetest::ellipsoid(8, 12));
    std::vector<int> patches(static_cast<std::size_t>(mesh.m_nTriangles));
    std::vector<float> a(patches.size()), b(patches.size());
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        patches[t] = mesh.m_pTriangles[t].m_center.z > 0 ? 0 : 1;
        a[t] = mesh.m_pTriangles[t].m_center.x;
        b[t] = mesh.m_pTriangles[t].m_center.y;
    }
    DescribeParams params;
    params.bins = 5;
    const DescribedModel d = DescribeModel(mesh, "egg", patches, 3, {{CoSegDescriptor::AGD, a}, {CoSegDescriptor::CG, b}},
                                           params);
    EXPECT_EQ(d.model.name, "egg");
    EXPECT_EQ(d.groupOfPatch, (std::vector<int>{0, 1, -1}));
    ASSERT_EQ(d.model.descriptors.size(), 2u);
    EXPECT_EQ(DescriptorBlockSizes(2, 5), (std::vector<int>{5, 5, 3}));
    for (const std::vector<double>& row : d.model.descriptors) {
        ASSERT_EQ(row.size(), 13u);
        EXPECT_NEAR(std::accumulate(row.begin(), row.begin() + 5, 0.0), 1.0, 1e-12);
        EXPECT_NEAR(std::accumulate(row.begin() + 5, row.begin() + 10, 0.0), 1.0, 1e-12);
        EXPECT_NEAR(std::accumulate(row.begin() + 10, row.end(), 0.0), 1.0, 1e-5);  // LPS of a half shell
    }
    // The input lists are not normalised in place.
    EXPECT_EQ(a[0], mesh.m_pTriangles[0].m_center.x);
}
