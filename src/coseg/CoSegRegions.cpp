// CCoSeg's label-region operations: merging tiny patches and splitting
// labels into connected regions.

#include "coseg/CoSeg.h"

#include "geometry/TriMesh.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Renumbers the labels 0..m_nPatches-1 so that labels no triangle carries
// disappear (an over-segmentation file may skip indices); the others keep
// their order.
void dropEmptyLabels(Tri::CTriMesh& mesh)
{
    // -1 marks labels that no triangle uses; labels are taken to lie in 0..m_nPatches-1.
    std::vector<int> newLabel(mesh.m_nPatches, -1);
    for (int i = 0; i < mesh.m_nTriangles; ++i)
        newLabel[mesh.m_pTriangles[i].m_label] = 0;
    int used = 0;
    // Used labels get consecutive numbers in increasing order: with 4 patches and labels {0, 2, 3}
    // in use, newLabel becomes [0, -1, 1, 2] and m_nPatches 3.
    for (int& l : newLabel)
        if (l == 0)
            l = used++;
    if (used == mesh.m_nPatches)
        return;
    for (int i = 0; i < mesh.m_nTriangles; ++i)
        mesh.m_pTriangles[i].m_label = newLabel[mesh.m_pTriangles[i].m_label];
    mesh.m_nPatches = used;
}

}  // namespace

// Repeatedly merges the smallest patch of at most 0.4% of the total mesh area into its smallest
// neighbouring patch, recomputing all areas after each merge, until every patch still open to
// merging is above that threshold; labels stay contiguous from 0.
void CCoSeg::mergeTinyPatches(Tri::CTriMesh* mesh)
{
    if (mesh->m_nPatches <= 0 || !labelsWithinPatchCount(*mesh, mesh->m_nPatches))
        return;
    // The threshold is fixed from the total area once, before any relabelling.
    const float threshold = static_cast<float>(mesh->m_totalArea * 0.004);
    const int F = mesh->m_nTriangles;
    Tri::CTriangle* tris = mesh->m_pTriangles;
    dropEmptyLabels(*mesh);
    // Patches that have no neighbour to merge into (a separate small piece)
    // stay as they are and are not picked again.
    std::vector<char> stuck(mesh->m_nPatches, 0);

    while (true) {
        std::vector<float> area(mesh->m_nPatches, 0.0f);
        for (int i = 0; i < F; ++i)
            area[tris[i].m_label] += tris[i].m_area;

        // Strict comparison: among equal areas the lowest patch index wins.
        int s = -1;
        float smallest = 100000.0f;
        for (int p = 0; p < mesh->m_nPatches; ++p) {
            if (!stuck[p] && area[p] < smallest) {
                smallest = area[p];
                s = p;
            }
        }
        if (s < 0 || smallest > threshold)
            break;

        // The target is the smallest patch touching s across any triangle edge; among equal areas
        // the first one met wins.
        int m = -1;
        float mArea = 100000.0f;
        for (int i = 0; i < F; ++i) {
            if (tris[i].m_label != s)
                continue;
            for (int k = 0; k < 3; ++k) {
                const int nb = tris[i].m_nbIdx[k];
                if (nb < 0)
                    continue;
                const int l = tris[nb].m_label;
                if (l != s && area[l] < mArea) {
                    mArea = area[l];
                    m = l;
                }
            }
        }
        // Its triangles border only their own patch or nothing, and no later merge can change
        // that, so the patch is excluded from here on.
        if (m < 0) {
            stuck[s] = 1;
            continue;
        }

        std::cout << "small_ptch_idx = " << s << ", area = " << area[s] << "; merge_ptch_idx = " << m
                  << ", area = " << area[m] << "\n";
        std::cout.flush();

        // Both patches take the lower label and every label above the higher one drops by one,
        // keeping labels 0..m_nPatches-1 contiguous; stuck loses the same entry so it stays
        // aligned with the labels.
        const int hi = std::max(s, m), lo = std::min(s, m);
        for (int i = 0; i < F; ++i) {
            int& l = tris[i].m_label;
            if (l == hi)
                l = lo;
            else if (l > hi)
                --l;
        }
        stuck.erase(stuck.begin() + hi);
        --mesh->m_nPatches;
    }
}

// Gives each triangle the index of its connected region, a region being the triangles reached
// through shared edges that carry the same label. Regions are numbered from 0 in the order of
// their lowest triangle index, so one label in two separate pieces yields two regions. The count
// goes to regionCount when that is non-null.
std::vector<int> CCoSeg::connectedRegionLabels(const Tri::CTriMesh& mesh, int* regionCount)
{
    const int F = mesh.m_nTriangles;
    std::vector<int> region(F, -1);
    std::vector<int> stack;
    int next = 0;
    for (int i = 0; i < F; ++i) {
        if (region[i] >= 0)
            continue;
        // An explicit stack: regions can hold hundreds of thousands of
        // triangles.
        const int label = mesh.m_pTriangles[i].m_label;
        region[i] = next;
        stack.push_back(i);
        while (!stack.empty()) {
            const int t = stack.back();
            stack.pop_back();
            for (int k = 0; k < 3; ++k) {
                const int nb = mesh.m_pTriangles[t].m_nbIdx[k];
                if (nb >= 0 && region[nb] < 0 && mesh.m_pTriangles[nb].m_label == label) {
                    region[nb] = next;
                    stack.push_back(nb);
                }
            }
        }
        ++next;
    }
    if (regionCount)
        *regionCount = next;
    return region;
}

void CCoSeg::adjustPartIdx(Tri::CTriMesh* mesh)
{
    std::printf("adjust part idx\n");
    int count = 0;
    const std::vector<int> region = connectedRegionLabels(*mesh, &count);
    std::string counters;
    // Prints the numbers 1..count, then "finished!", on one line.
    for (int c = 1; c <= count; ++c) {
        counters += std::to_string(c);
        counters += ' ';
    }
    std::printf("%sfinished!\n", counters.c_str());
    std::fflush(stdout);
    // Labels become region indices, so they now number the connected pieces; every triangle's mark
    // is cleared.
    for (int i = 0; i < mesh->m_nTriangles; ++i) {
        mesh->m_pTriangles[i].m_label = region[i];
        mesh->m_pTriangles[i].m_mark = 0;
    }
}
