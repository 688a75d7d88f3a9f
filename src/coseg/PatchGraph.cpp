/*
 * Builds the patch graph with one pass over triangles for areas and triangle lists, and one pass
 * over mesh edges for borders. Borders collect in a map keyed by the ordered patch pair, so they
 * come out ascending by (a, b). Creases are summed weighted by length and divided by length only
 * in finishBorders, so GroupGraph can re-weight finished borders the same way. GroupSmallPatches
 * runs a greedy merge over a neighbour map, then numbers groups by following merge owners to their
 * root.
 */
#include "coseg/PatchGraph.h"

#include "geometry/TriMesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

namespace {

using BorderMap = std::map<std::pair<int, int>, PatchBorder>;

void addToBorder(BorderMap& borders, int p, int q, double length, double creaseTimesLength)
{
    // Ordering the pair makes (p, q) and (q, p) one border and keeps a < b.
    if (p > q)
        std::swap(p, q);
    PatchBorder& border = borders[{p, q}];
    border.a = p;
    border.b = q;
    border.length += length;
    border.crease += creaseTimesLength;  // the weighted sum until finished
}

std::vector<PatchBorder> finishBorders(const BorderMap& borders)
{
    std::vector<PatchBorder> out;
    out.reserve(borders.size());
    for (const auto& entry : borders) {
        PatchBorder border = entry.second;
        // A border of zero total length gets crease 0 instead of 0/0.
        border.crease = border.length > 0.0 ? border.crease / border.length : 0.0;
        out.push_back(border);
    }
    return out;
}

// The crease of the edge between triangles t0 and t1.
double edgeCrease(const Tri::CTriMesh& mesh, int t0, int t1, double convexFactor)
{
    const Tri::CTriangle& a = mesh.m_pTriangles[t0];
    const Tri::CTriangle& b = mesh.m_pTriangles[t1];
    // Clamping keeps acos defined when the rounded dot product of unit normals slightly exceeds 1
    // in magnitude.
    const double c = std::clamp(static_cast<double>(a.m_normal.Dot(b.m_normal)), -1.0, 1.0);
    const double angle = std::acos(c);
    // The over-segmentation's concavity test: seen from t1, t0's centre
    // lies above t1's plane exactly when the edge folds inward.
    const Vector3 d = a.m_center - b.m_center;
    const bool concave = d.Dot(b.m_normal) - d.Dot(a.m_normal) > 0.0f;
    // For example, a 90-degree edge scores about 1.571 when concave and about 0.314 when convex
    // with convexFactor 0.2.
    return concave ? angle : angle * convexFactor;
}

}  // namespace

PatchGraph BuildPatchGraph(const Tri::CTriMesh& mesh, const std::vector<int>& patchOf, int patchCount,
                           double convexFactor)
{
    PatchGraph graph;
    graph.triangles.resize(static_cast<std::size_t>(patchCount));
    graph.areas.assign(static_cast<std::size_t>(patchCount), 0.0);
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        graph.triangles[patchOf[t]].push_back(t);
        graph.areas[patchOf[t]] += mesh.m_pTriangles[t].m_area;
    }
    BorderMap borders;
    for (int e = 0; e < mesh.m_nEdges; ++e) {
        const Tri::CEdge& edge = mesh.m_pEdges[e];
        const int t0 = edge.m_tIdx[0], t1 = edge.m_tIdx[1];
        // Skips edges with a negative triangle index and edges lying inside one patch.
        if (t0 < 0 || t1 < 0 || patchOf[t0] == patchOf[t1])
            continue;
        const double length =
            (mesh.m_pVertices[edge.m_vIdx[0]].m_position - mesh.m_pVertices[edge.m_vIdx[1]].m_position).Length();
        addToBorder(borders, patchOf[t0], patchOf[t1], length, length * edgeCrease(mesh, t0, t1, convexFactor));
    }
    graph.borders = finishBorders(borders);
    return graph;
}

std::vector<int> GroupSmallPatches(const PatchGraph& graph, double minArea, int& groupCount)
{
    const int n = graph.size();
    // Union of patches by representative (the patch the others merged into).
    std::vector<int> owner(n);
    std::iota(owner.begin(), owner.end(), 0);
    std::vector<double> area = graph.areas;
    std::vector<std::map<int, double>> shared(n);  // representative -> neighbour -> border length
    for (const PatchBorder& border : graph.borders) {
        shared[border.a][border.b] += border.length;
        shared[border.b][border.a] += border.length;
    }
    std::vector<bool> alive(n), stuck(n, false);
    // Empty patches start dead: having no triangles, they have no borders and join no group.
    for (int p = 0; p < n; ++p)
        alive[p] = !graph.triangles[p].empty();

    for (;;) {
        int smallest = -1;
        for (int p = 0; p < n; ++p)
            if (alive[p] && !stuck[p] && area[p] < minArea && (smallest < 0 || area[p] < area[smallest]))
                smallest = p;
        if (smallest < 0)
            break;
        int target = -1;
        for (const auto& [q, length] : shared[smallest])
            if (target < 0 || length > shared[smallest][target])
                target = q;
        if (target < 0) {  // a piece of its own: nothing to merge into
            stuck[smallest] = true;
            continue;
        }
        // Merge `smallest` into `target`.
        alive[smallest] = false;
        owner[smallest] = target;
        area[target] += area[smallest];
        for (const auto& [q, length] : shared[smallest]) {
            shared[q].erase(smallest);
            if (q == target)
                continue;
            // Borders of the merged patch move to the target and add to any border the target
            // already shares with q; the border between the two disappears.
            shared[q][target] += length;
            shared[target][q] += length;
        }
        shared[target].erase(smallest);
        shared[smallest].clear();
    }

    std::vector<int> groupOf(n, -1), groupOfOwner(n, -1);
    groupCount = 0;
    for (int p = 0; p < n; ++p) {
        if (graph.triangles[p].empty())
            continue;
        int root = p;
        // Owners form chains: if 3 merged into 5 and 5 later into 1, patch 3 follows 3, 5, 1.
        // Since p rises, groups are numbered by the lowest patch reaching each root.
        while (owner[root] != root)
            root = owner[root];
        if (groupOfOwner[root] < 0)
            groupOfOwner[root] = groupCount++;
        groupOf[p] = groupOfOwner[root];
    }
    return groupOf;
}

PatchGraph GroupGraph(const PatchGraph& graph, const std::vector<int>& groupOf, int groupCount)
{
    PatchGraph groups;
    groups.triangles.resize(static_cast<std::size_t>(groupCount));
    groups.areas.assign(static_cast<std::size_t>(groupCount), 0.0);
    for (int p = 0; p < graph.size(); ++p) {
        const int g = groupOf[p];
        if (g < 0)
            continue;
        groups.areas[g] += graph.areas[p];
        groups.triangles[g].insert(groups.triangles[g].end(), graph.triangles[p].begin(), graph.triangles[p].end());
    }
    // Sorting restores ascending triangle lists after a group's patches are joined.
    for (std::vector<int>& tris : groups.triangles)
        std::sort(tris.begin(), tris.end());
    BorderMap borders;
    for (const PatchBorder& border : graph.borders) {
        const int g = groupOf[border.a], h = groupOf[border.b];
        if (g != h && g >= 0 && h >= 0)
            addToBorder(borders, g, h, border.length, border.crease * border.length);
    }
    groups.borders = finishBorders(borders);
    return groups;
}
