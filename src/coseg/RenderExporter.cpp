/*
 * Writes a labelled triangle mesh as a Wavefront OBJ file with one named group per label.
 * labelRange finds the span of group numbers, and saveRenderObj turns that span into a group
 * count. saveRenderObj refuses a span wider than the triangle count plus kMaxExtraGroups. It then
 * buckets the triangle indices by label with a counting sort and writes vertices and groups
 * through an IO::AtomicFile, whose Commit result decides success.
 */
#include "coseg/RenderExporter.h"

#include "geometry/TriMesh.h"
#include "io/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <vector>

CRenderExporter::CRenderExporter(const Tri::CTriMesh& mesh) : m_mesh(mesh) {}

void CRenderExporter::labelRange(int& kmin, int& kmax) const
{
    // Starting from 1 and 0 keeps both values inside the range. Labels {3, 5} give kmin 1, kmax 5.
    // Labels {-2} give kmin -2, kmax 0. An empty mesh gives kmin 1, kmax 0, which means zero
    // groups.
    kmin = 1;
    kmax = 0;
    for (int t = 0; t < m_mesh.m_nTriangles; ++t) {
        kmin = std::min(kmin, m_mesh.m_pTriangles[t].m_label);
        kmax = std::max(kmax, m_mesh.m_pTriangles[t].m_label);
    }
}

bool CRenderExporter::saveRenderObj(const std::string& path) const
{
    std::printf("  * Save OBJ files for 3ds Max rendering ... ");
    std::fflush(stdout);
    int kmin = 0, kmax = 0;
    labelRange(kmin, kmax);
    // Computed in long long so kmax - kmin cannot overflow int for extreme labels. kmin 1 and kmax
    // 7 give 7 groups.
    const long long groups = static_cast<long long>(kmax) - kmin + 1;
    if (groups > m_mesh.m_nTriangles + kMaxExtraGroups) {
        std::printf("\n  $$ ERROR: labels %d ... %d of %s span too many groups; %s not written!\n", kmin, kmax,
                    m_mesh.m_fileName.c_str(), path.c_str());
        std::fflush(stdout);
        return false;
    }

    // The triangles of each group, in triangle order.
    std::vector<int> start(static_cast<std::size_t>(groups) + 1, 0);
    for (int t = 0; t < m_mesh.m_nTriangles; ++t)
        ++start[static_cast<std::size_t>(m_mesh.m_pTriangles[t].m_label - kmin) + 1];
    for (std::size_t g = 1; g < start.size(); ++g)
        start[g] += start[g - 1];
    std::vector<int> order(static_cast<std::size_t>(m_mesh.m_nTriangles));
    // fill holds each group's next free slot. Triangles are placed in ascending index order, so
    // each group lists its triangles in triangle order.
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int t = 0; t < m_mesh.m_nTriangles; ++t)
        order[static_cast<std::size_t>(fill[static_cast<std::size_t>(m_mesh.m_pTriangles[t].m_label - kmin)]++)] = t;

    IO::AtomicFile file;
    // ok carries Open's result and then Commit's, so one message covers both failures.
    bool ok = file.Open(path);
    if (ok) {
        std::FILE* f = file.Stream();
        const char* name = m_mesh.m_fileName.c_str();
        std::fprintf(f, "# Object Name\no %s\n\n# Vertex %d\n", name, m_mesh.m_nVertices);
        for (int v = 0; v < m_mesh.m_nVertices; ++v) {
            const Vector3& p = m_mesh.m_pVertices[v].m_position;
            std::fprintf(f, "v %f %f %f\n", p.x, p.y, p.z);
        }
        std::fprintf(f, "# Vertex %d\n\n# Groups\n\n", m_mesh.m_nVertices);
        for (long long g = 0; g < groups; ++g) {
            // Groups are written for every number from kmin on, including labels that have no
            // triangles.
            std::fprintf(f, "g %s_%d\n", name, static_cast<int>(kmin + g));
            for (int i = start[static_cast<std::size_t>(g)]; i < start[static_cast<std::size_t>(g) + 1]; ++i) {
                const int* c = m_mesh.m_pTriangles[order[static_cast<std::size_t>(i)]].m_vIdx;
                // OBJ face indices count from 1, hence the + 1 on each corner.
                std::fprintf(f, "f %d %d %d\n", c[0] + 1, c[1] + 1, c[2] + 1);
            }
            std::fprintf(f, "\n");
        }
        ok = file.Commit();
    }
    if (!ok)
        std::printf("\n  $$ ERROR: Fail to write file %s!\n", path.c_str());
    else
        std::printf("finished!\n");
    std::fflush(stdout);
    return ok;
}
