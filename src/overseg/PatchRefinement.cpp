// The patch table, the small-patch merging and the relabelling of the
// over-segmentation refinement.

#include "overseg/PatchRefinement.h"

#include "geometry/TriMesh.h"

#include <algorithm>
#include <set>
#include <utility>

std::vector<PatchInfo> buildPatchTable(const Tri::CTriMesh& mesh, const std::vector<int>& labels,
                                       int patchCount)
{
    std::vector<PatchInfo> patches(std::max(patchCount, 0));
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const int l = labels[t];
        if (l < 0 || l >= patchCount)
            continue;
        patches[l].faces.push_back(t);
        patches[l].area += mesh.m_pTriangles[t].m_area;
    }

    // The pairs of different labels that meet across an edge. A sorted list
    // of pairs gives the same neighbour lists as a full table of counts
    // without its quadratic size.
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < mesh.m_nEdges; ++i) {
        const Tri::CEdge& e = mesh.m_pEdges[i];
        if (e.m_tIdx[0] < 0 || e.m_tIdx[1] < 0)
            continue;
        const int la = labels[e.m_tIdx[0]], lb = labels[e.m_tIdx[1]];
        if (la == lb || la < 0 || lb < 0 || la >= patchCount || lb >= patchCount)
            continue;
        pairs.emplace_back(la, lb);
        pairs.emplace_back(lb, la);
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    for (const auto& [p, q] : pairs)
        patches[p].neighbours.push_back(q);
    return patches;
}

namespace {

// The candidates for the next small patch: ordered by area (single
// precision), then by index, as a linear search for the strictly smallest
// area would find them.
using SmallestFirst = std::set<std::pair<float, int>>;

// The neighbour of `s` to merge into: the first active neighbour in s's list
// with the most triangles of s's original label along the border; -1 if
// none has any.
int chooseTarget(const Tri::CTriMesh& mesh, const std::vector<int>& labels, const std::vector<int>& owner,
                 const std::vector<PatchInfo>& patches, int s, std::vector<int>& count)
{
    const PatchInfo& small = patches[s];
    std::vector<int> touched;
    for (const int g : small.faces) {
        if (labels[g] != s)
            continue;  // only triangles that carried s when refinement began
        int seen[3] = {-1, -1, -1};
        for (int k = 0; k < 3; ++k) {
            const int nb = mesh.m_pTriangles[g].m_nbIdx[k];
            if (nb < 0)
                continue;
            const int p = owner[nb];
            if (p < 0 || p == s || p == seen[0] || p == seen[1])
                continue;
            seen[k] = p;
            if (count[p]++ == 0)
                touched.push_back(p);
        }
    }
    int target = -1, best = 0;
    for (const int n : small.neighbours) {
        if (!patches[n].active)
            continue;
        if (count[n] > best) {
            best = count[n];
            target = n;
        }
    }
    for (const int p : touched)
        count[p] = 0;
    return target;
}

}  // namespace

void mergeSmallPatches(const Tri::CTriMesh& mesh, const std::vector<int>& labels,
                       std::vector<PatchInfo>& patches, float threshold)
{
    const int P = static_cast<int>(patches.size());
    std::vector<int> owner(mesh.m_nTriangles, -1);  // current patch of each triangle
    SmallestFirst queue;
    for (int p = 0; p < P; ++p) {
        for (const int t : patches[p].faces)
            owner[t] = p;
        const float a = static_cast<float>(patches[p].area);
        // The search for the smallest patch starts at 100000: larger patches
        // are never picked.
        if (patches[p].active && a < 100000.0f)
            queue.insert({a, p});
    }

    std::vector<int> count(P, 0);
    std::vector<char> listed(P, 0);
    std::vector<int> added;
    while (!queue.empty()) {
        const auto [smallArea, s] = *queue.begin();
        if (smallArea > threshold)
            break;
        queue.erase(queue.begin());
        const int t = chooseTarget(mesh, labels, owner, patches, s, count);
        if (t < 0)
            continue;  // nowhere to go: stays, and is not picked again

        PatchInfo& from = patches[s];
        PatchInfo& into = patches[t];
        queue.erase({static_cast<float>(into.area), t});
        into.area += from.area;
        for (const int f : from.faces)
            owner[f] = t;
        into.faces.insert(into.faces.end(), from.faces.begin(), from.faces.end());

        // t also lists s's other neighbours it did not list yet, ascending.
        for (const int n : into.neighbours)
            listed[n] = 1;
        added.clear();
        for (const int n : from.neighbours)
            if (n != t && !listed[n])
                added.push_back(n);
        std::sort(added.begin(), added.end());
        added.erase(std::unique(added.begin(), added.end()), added.end());
        for (const int n : into.neighbours)
            listed[n] = 0;
        into.neighbours.insert(into.neighbours.end(), added.begin(), added.end());

        from.active = false;
        std::vector<int>().swap(from.faces);
        std::vector<int>().swap(from.neighbours);
        from.area = 0.0;

        const float a = static_cast<float>(into.area);
        if (a < 100000.0f)
            queue.insert({a, t});
    }
}

int relabelPatches(std::vector<PatchInfo>& patches, std::vector<int>& labels)
{
    int next = 0;
    std::vector<PatchInfo> kept;
    for (PatchInfo& patch : patches) {
        if (!patch.active)
            continue;
        for (const int t : patch.faces)
            labels[t] = next;
        ++next;
        kept.push_back(std::move(patch));
    }
    patches = std::move(kept);
    return next;
}
