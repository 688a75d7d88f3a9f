#pragma once
// COverSeg: splits a triangle mesh into patches along creases. Runs the
// clustering, optionally absorbs very small patches into their neighbours,
// and always finishes with a majority smoothing of the labels. The result
// can be written as an over-segmentation file (one patch index per line).

#include "overseg/PatchRefinement.h"

#include <string>
#include <vector>

namespace Tri {
class CTriMesh;
}

class COverSeg {
public:
    // Binds the mesh (not owned).
    explicit COverSeg(Tri::CTriMesh* mesh);

    // Accepts 0 (every crease), 1 (concave creases), -1 (convex creases);
    // other values leave the option as it is.
    void setBoundaryOption(int option);
    void setRefine(bool refine) { bRefine = refine; }

    // count in: the requested number of patches (clamped to the triangle
    // count); count out: the number of patches formed (fewer when the mesh
    // has more separate pieces). labels out: one patch index per triangle.
    // A count below 1 returns at once and leaves both untouched.
    void compute(int& count, std::vector<int>& labels);

    // Writes the labels of the last compute, one "%d\n" line per triangle,
    // between " * Save Over-Seg result..." and "finished!\n". Returns false,
    // after naming the file on the console, when it cannot be written.
    bool saveResult(const std::string& path);

    int nBoundaryOption = 1;
    bool bRefine = false;
    float fSmallPatchRatio = 0.003f;  // refinement threshold, share of the total area
    std::vector<int> vnPtchIdx;
    std::vector<PatchInfo> vPatches;
    int nPatches = 0;

private:
    Tri::CTriMesh* mesh;
};
