// CCoSeg's segment graph files: the pairs of labels that meet across edges.

#include "coseg/CoSeg.h"

#include "coseg/LabelFileIO.h"
#include "geometry/TriMesh.h"
#include "io/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <utility>

namespace {

// Writes the pairs of segGraphPairs, one "%d %d" line each.
bool writeGraph(const Tri::CTriMesh& mesh, const std::string& path)
{
    const std::vector<std::pair<int, int>> pairs = CCoSeg::segGraphPairs(mesh);
    IO::AtomicFile file;
    bool ok = file.Open(path);
    for (std::size_t i = 0; ok && i < pairs.size(); ++i)
        ok = std::fprintf(file.Stream(), "%d %d\n", pairs[i].first, pairs[i].second) >= 0;
    if (!ok)
        file.SetFailed();
    if (!file.Commit()) {
        LabelFile::PrintWriteError(path);
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::pair<int, int>> CCoSeg::segGraphPairs(const Tri::CTriMesh& mesh)
{
    // Edges with one triangle join nothing.
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < mesh.m_nEdges; ++i) {
        const Tri::CEdge& e = mesh.m_pEdges[i];
        if (e.m_tIdx[0] < 0 || e.m_tIdx[1] < 0)
            continue;
        const int a = mesh.m_pTriangles[e.m_tIdx[0]].m_label;
        const int b = mesh.m_pTriangles[e.m_tIdx[1]].m_label;
        if (a != b)
            pairs.emplace_back(std::min(a, b), std::max(a, b));
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

bool CCoSeg::saveSegGraph(Tri::CTriMesh* mesh, const std::string& path)
{
    // The table has m_nPatches rows, or more when the labels are regions of
    // a triangle segmentation (a model without patches, or more regions than
    // patches): it is sized by the labels, as saveSegGraphOfLabels does.
    int largest = 0;
    for (int i = 0; i < mesh->m_nTriangles; ++i)
        largest = std::max(largest, mesh->m_pTriangles[i].m_label);
    const int allowed = LabelFile::LargestAllowedLabel(mesh->m_nTriangles);
    const int rows = std::max(mesh->m_nPatches, std::min(largest, allowed) + 1);
    if (!labelsWithinPatchCount(*mesh, rows))
        return false;
    return writeGraph(*mesh, path);
}

bool CCoSeg::saveSegGraphOfLabels(Tri::CTriMesh* mesh, const std::string& path)
{
    int largest = 0;
    for (int i = 0; i < mesh->m_nTriangles; ++i)
        largest = std::max(largest, mesh->m_pTriangles[i].m_label);
    std::cout << largest << "\n";
    std::cout.flush();
    if (!labelsWithinPatchCount(*mesh, largest + 1))
        return false;
    return writeGraph(*mesh, path);
}
