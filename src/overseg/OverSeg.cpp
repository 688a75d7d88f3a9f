/*
 * Runs one over-segmentation of the bound mesh. compute clusters into vnPtchIdx, then, when
 * refinement is on, builds the patch table, merges patches below the area threshold and renumbers,
 * and always smooths last. saveResult writes whatever vnPtchIdx holds.
 */
#include "overseg/OverSeg.h"

#include "geometry/TriMesh.h"
#include "io/AtomicFile.h"
#include "overseg/FaceCluster.h"
#include "overseg/LabelSmoothing.h"

#include <cstdio>

COverSeg::COverSeg(Tri::CTriMesh* mesh_) : mesh(mesh_) {}

void COverSeg::setBoundaryOption(int option)
{
    if (option == 0 || option == 1 || option == -1)
        nBoundaryOption = option;
}

void COverSeg::compute(int& count, std::vector<int>& labels)
{
    if (count < 1)
        return;
    CFaceCluster clustering(mesh);
    clustering.setBoundaryOption(nBoundaryOption);
    nPatches = clustering.run(count, vnPtchIdx);

    if (bRefine) {
        std::printf("refine\n");
        std::fflush(stdout);
        vPatches = buildPatchTable(*mesh, vnPtchIdx, nPatches);
        // The threshold scales with the mesh: a total area of 2.0 and the default ratio 0.003 give
        // 0.006.
        const float threshold = mesh->m_totalArea * fSmallPatchRatio;
        mergeSmallPatches(*mesh, vnPtchIdx, vPatches, threshold);
        nPatches = relabelPatches(vPatches, vnPtchIdx);
    }

    // Smoothing only copies labels that neighbours already carry, so values stay in 0..nPatches-1;
    // nPatches is not recounted afterwards.
    smoothLabels(*mesh, vnPtchIdx, 10);
    count = nPatches;
    labels = vnPtchIdx;
}

bool COverSeg::saveResult(const std::string& path)
{
    std::printf(" * Save Over-Seg result...");
    std::fflush(stdout);
    IO::AtomicFile file;
    bool written = file.Open(path);
    // The loop stops at the first failed write; a failed open or write is marked before Commit,
    // whose result alone decides the return value.
    for (std::size_t i = 0; written && i < vnPtchIdx.size(); ++i)
        written = std::fprintf(file.Stream(), "%d\n", vnPtchIdx[i]) >= 0;
    if (!written)
        file.SetFailed();
    if (!file.Commit()) {
        std::printf("\n  $$ ERROR: Fail to write file %s!\n", path.c_str());
        std::fflush(stdout);
        return false;
    }
    std::printf("finished!\n");
    std::fflush(stdout);
    return true;
}
