// CCoSeg's learning-label and model-names files.

#include "coseg/CoSeg.h"

#include "coseg/LabelFileIO.h"
#include "geometry/TriMesh.h"

#include <algorithm>
#include <cstdio>

bool CCoSeg::saveLearningLabel(const Tri::CTriMesh* mesh, const std::string& path)
{
    const int F = mesh->m_nTriangles;
    int largest = 0;
    for (int i = 0; i < F; ++i)
        largest = std::max(largest, mesh->m_pTriangles[i].m_label);
    // One line pair per label up to the largest: a label beyond the triangle
    // count can only come from a corrupt file and would write a line pair
    // for every number below it.
    if (largest >= std::max(F, 1)) {
        std::printf("  $$ ERROR: label %d is beyond the %d triangles of the model; %s not written!\n", largest, F,
                    path.c_str());
        std::fflush(stdout);
        return false;
    }
    // Triangles grouped by label, ascending index within each label;
    // triangles without a label (-1) are listed nowhere.
    std::vector<int> start(static_cast<std::size_t>(largest) + 2, 0);
    for (int i = 0; i < F; ++i)
        if (mesh->m_pTriangles[i].m_label >= 0)
            ++start[mesh->m_pTriangles[i].m_label + 1];
    for (std::size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    std::vector<int> byLabel(start.back());
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int i = 0; i < F; ++i)
        if (mesh->m_pTriangles[i].m_label >= 0)
            byLabel[fill[mesh->m_pTriangles[i].m_label]++] = i;

    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        LabelFile::PrintWriteError(path);
        return false;
    }
    for (int k = 0; k <= largest; ++k) {
        std::fprintf(file, "label = %d\n", k);
        for (int j = start[k]; j < start[k + 1]; ++j)
            std::fprintf(file, "%d ", byLabel[j] + 1);
        std::fprintf(file, "\n");
    }
    if (std::fclose(file) != 0) {
        LabelFile::PrintWriteError(path);
        return false;
    }
    return true;
}

bool CCoSeg::saveModelNames(const std::vector<ModelNameEntry>& entries, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        LabelFile::PrintWriteError(path);
        return false;
    }
    for (const ModelNameEntry& entry : entries)
        std::fprintf(file, "%s\t%d\n", entry.fileName.c_str(), entry.nPatches);
    if (std::fclose(file) != 0) {
        LabelFile::PrintWriteError(path);
        return false;
    }
    return true;
}
