#pragma once
// Refinement of an over-segmentation: very small patches are absorbed into
// the neighbour they share the most triangles with, then the surviving
// patches are numbered again.

#include <vector>

namespace Tri {
class CTriMesh;
}

struct PatchInfo {
    std::vector<int> faces;       // triangles, in triangle order at first
    std::vector<int> neighbours;  // neighbouring patches, ascending at first
    double area = 0.0;            // sum of the real triangle areas
    bool active = true;
};

// Patch table of `labels` (values 0..patchCount-1): two patches are
// neighbours when at least one edge joins triangles of both; edges with a
// single triangle join nothing.
std::vector<PatchInfo> buildPatchTable(const Tri::CTriMesh& mesh, const std::vector<int>& labels,
                                       int patchCount);

// Merges every patch whose area (single precision) is at most `threshold`,
// smallest first, into the neighbour with the most of its triangles along the
// common border. `labels` are the labels the table was built from and stay
// unchanged. A small patch without an active neighbour to go to stays as it
// is and is not picked again.
void mergeSmallPatches(const Tri::CTriMesh& mesh, const std::vector<int>& labels,
                       std::vector<PatchInfo>& patches, float threshold);

// Numbers the active patches 0, 1, ... in table order, writes the new label
// of every triangle into `labels`, drops the inactive patches from the table
// and returns how many remain.
int relabelPatches(std::vector<PatchInfo>& patches, std::vector<int>& labels);
