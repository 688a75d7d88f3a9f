// CCoSeg's learning-label and model-names files.

#include "coseg/CoSeg.h"

#include "coseg/LabelFileIO.h"
#include "geometry/TriMesh.h"
#include "io/AtomicFile.h"

#include <algorithm>
#include <cstdio>

bool CCoSeg::saveLearningLabel(const Tri::CTriMesh* mesh, const std::string& path)
{
    const int F = mesh->m_nTriangles;
    int largest = 0;
    for (int i = 0; i < F; ++i)
        largest = std::max(largest, mesh->m_pTriangles[i].m_label);
    // One line pair per label up to the largest. Ground-truth ids need not
    // be contiguous nor below the triangle count, but a huge one (a corrupt
    // file) would write a line pair for every number below it.
    const int allowed = LabelFile::LargestAllowedLabel(F);
    if (largest > allowed) {
        std::printf("  $$ ERROR: label %d is beyond the largest label allowed (%d); %s not written!\n", largest,
                    allowed, path.c_str());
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

    IO::AtomicFile out;
    if (!out.Open(path)) {
        LabelFile::PrintWriteError(path);
        return false;
    }
    std::FILE* file = out.Stream();
    for (int k = 0; k <= largest; ++k) {
        std::fprintf(file, "label = %d\n", k);
        for (int j = start[k]; j < start[k + 1]; ++j)
            std::fprintf(file, "%d ", byLabel[j] + 1);
        std::fprintf(file, "\n");
    }
    if (!out.Commit()) {
        LabelFile::PrintWriteError(path);
        return false;
    }
    return true;
}

bool CCoSeg::saveModelNames(const std::vector<ModelNameEntry>& entries, const std::string& path)
{
    std::string text;
    for (const ModelNameEntry& entry : entries)
        text += entry.fileName + "\t" + std::to_string(entry.nPatches) + "\n";
    if (!IO::WriteTextFileAtomically(path, text)) {
        LabelFile::PrintWriteError(path);
        return false;
    }
    return true;
}
