// CCoSeg's local-shape descriptors and edits: LPS (linear, planar,
// spherical) per patch, the up-right distance per triangle, and the axis
// swap, axis reversal and orientation change of a mesh.

#include "coseg/CoSeg.h"

#include "base/Progress.h"
#include "geometry/TriMesh.h"
#include "coseg/GeodesicDist.h"
#include "numerics/SymmetricEigen3.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

void say(const char* text)
{
    std::printf("%s", text);
    std::fflush(stdout);
}

bool validAxis(int axis)
{
    return axis >= 0 && axis <= 2;
}

// Vertex value of a vertex that no base vertex reaches.
constexpr float kUnreached = 100000.0f;

}  // namespace

int CCoSeg::calcFeatureMatrix_LPS(Tri::CTriMesh* mesh, std::vector<std::vector<float>>& matrix)
{
    if (mesh->m_nPatches <= 0) {
        say("\n $ ERROR: NO patch information! (CCoSeg::calcFeatureMatrix_LPS())\n");
        return 0;
    }
    say("  * Feature Matrix: LPS - Linear Planar Sphere\n");
    return calcFeatureLPS(mesh, matrix);
}

int CCoSeg::calcFeatureLPS(Tri::CTriMesh* mesh, std::vector<std::vector<float>>& matrix)
{
    say("  * Calculate Feature APS ... \n");
    if (mesh->m_nPatches <= 0) {
        say("\n $ ERROR: NO patch information! (CCoSeg::calcFeatureLPS())\n");
        return 0;
    }
    if (!labelsWithinPatchCount(*mesh, mesh->m_nPatches))
        return 0;

    std::vector<std::vector<int>> patches(static_cast<std::size_t>(mesh->m_nPatches));
    for (int t = 0; t < mesh->m_nTriangles; ++t)
        patches[mesh->m_pTriangles[t].m_label].push_back(t);

    std::vector<std::vector<float>> rows;
    for (const std::vector<int>& tris : patches) {
        const std::array<float, 3> row = lpsOfTriangles(*mesh, tris);
        rows.emplace_back(row.begin(), row.end());
    }
    matrix.insert(matrix.end(), rows.begin(), rows.end());
    return 1;
}

std::array<float, 3> CCoSeg::lpsOfTriangles(const Tri::CTriMesh& mesh, const std::vector<int>& tris)
{
    std::array<float, 3> row{0.0f, 0.0f, 0.0f};
    if (tris.size() < 2)
        return row;  // one triangle, or a patch index no triangle carries: (0, 0, 0)
    Vector3 mean;
    for (int t : tris)
        mean += mesh.m_pTriangles[t].m_center;
    mean = mean * (1.0f / static_cast<float>(tris.size()));
    double scatter[9] = {};
    for (int t : tris) {
        const Vector3 d = mesh.m_pTriangles[t].m_center - mean;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                scatter[3 * r + c] += static_cast<double>(d[r]) * static_cast<double>(d[c]);
    }
    CSymmetricEigen3 eigen;
    if (!eigen.Solve(scatter))
        return row;
    // Sorted by ascending absolute value: the largest comes last.
    const float l1 = static_cast<float>(eigen.Value(2));
    const float l2 = static_cast<float>(eigen.Value(1));
    const float l3 = static_cast<float>(eigen.Value(0));
    const float sum = l1 + l2 + l3;
    // All centres in one point: no shape to tell, (0, 0, 0) rather than 0/0.
    if (!(sum > 0.0f) || !std::isfinite(sum))
        return row;
    const float entries[3] = {(l1 - l2) / sum, 2.0f * (l2 - l3) / sum, 3.0f * l3 / sum};
    for (int k = 0; k < 3; ++k)
        row[k] = entries[k] < 1e-6f ? 0.0f : entries[k];
    return row;
}

int CCoSeg::calcFeatureUR(Tri::CTriMesh* mesh, int axis, std::vector<float>& values)
{
    if (!validAxis(axis)) {
        std::printf("\n  $$ ERROR: axis %d is not 0 (X), 1 (Y) or 2 (Z)!\n", axis);
        std::fflush(stdout);
        return 0;
    }
    float lowest = 100000.0f, highest = -100000.0f;
    for (int v = 0; v < mesh->m_nVertices; ++v) {
        const float a = mesh->m_pVertices[v].m_position[axis];
        if (a < lowest)
            lowest = a;
        if (a > highest)
            highest = a;
    }
    const float threshold = lowest + std::fabs(highest - lowest) * 0.05f;
    std::vector<int> base;
    for (int v = 0; v < mesh->m_nVertices; ++v)
        if (mesh->m_pVertices[v].m_position[axis] <= threshold)
            base.push_back(v);
    std::printf("    #base points = %d\n", static_cast<int>(base.size()));
    std::fflush(stdout);

    // One propagation seeded by every base vertex gives each vertex its
    // distance to the nearest one: the minimum over all single-source rows.
    std::vector<double> nearest;
    {
        // One propagation: polled before and after it.
        Progress::Task task("up-right", 2);
        task.Checkpoint();
        CGeodesicDist geodesics(mesh);
        geodesics.SetAlgorithmType(1);
        if (geodesics.Init() != 0 || geodesics.BuildNearestSourceDistances(base, nearest) != 0) {
            std::printf("\n  $$ ERROR: no geodesic distances on %s; no up-right values!\n", mesh->m_filePath.c_str());
            std::fflush(stdout);
            return 0;
        }
        task.Set(1);
        task.Checkpoint();
    }
    std::vector<float> vertexValue(nearest.size(), kUnreached);
    for (std::size_t v = 0; v < nearest.size(); ++v)
        if (nearest[v] < kUnreached)
            vertexValue[v] = static_cast<float>(nearest[v]);

    std::vector<float> triangleValue(static_cast<std::size_t>(mesh->m_nTriangles));
    for (int t = 0; t < mesh->m_nTriangles; ++t) {
        const int* c = mesh->m_pTriangles[t].m_vIdx;
        const float a = vertexValue[c[0]], b = vertexValue[c[1]], d = vertexValue[c[2]];
        // A piece of the model that no base vertex reaches (another
        // component) would stretch the range to 100000 and squash every
        // reached value to 0. Such triangles count as farthest instead:
        // the normalisation leaves +inf out of the range and maps it to 1.
        if (a >= kUnreached || b >= kUnreached || d >= kUnreached)
            triangleValue[t] = std::numeric_limits<float>::infinity();
        else
            triangleValue[t] = (a + b + d) / 3.0f;
    }
    // All values equal (every vertex in the base band) normalise to 0.
    normalizeMinMax(triangleValue);
    values.insert(values.end(), triangleValue.begin(), triangleValue.end());
    return 1;
}

void CCoSeg::changeAxis(Tri::CTriMesh* mesh, int from, int to)
{
    std::printf("  fromAxis = %d, toAxis = %d\n", from, to);
    std::fflush(stdout);
    if (!validAxis(from) || !validAxis(to))
        return;
    for (int v = 0; v < mesh->m_nVertices; ++v) {
        Vector3& p = mesh->m_pVertices[v].m_position;
        std::swap(p[from], p[to]);
    }
}

void CCoSeg::reverseAxis(Tri::CTriMesh* mesh, int axis)
{
    std::printf("  Axis = %d\n", axis);
    std::fflush(stdout);
    if (!validAxis(axis))
        return;
    for (int v = 0; v < mesh->m_nVertices; ++v) {
        Vector3& p = mesh->m_pVertices[v].m_position;
        p[axis] = -p[axis];
    }
}

void CCoSeg::changeOrient(Tri::CTriMesh* mesh)
{
    for (int t = 0; t < mesh->m_nTriangles; ++t)
        std::swap(mesh->m_pTriangles[t].m_vIdx[1], mesh->m_pTriangles[t].m_vIdx[2]);
}
