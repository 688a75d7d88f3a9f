#pragma once
// The patches of a mesh as a graph for co-segmentation: per patch its
// triangles and area, per pair of touching patches the length of their
// common border and how strong a crease it runs along. Small patches can be
// merged into neighbours first, giving the same kind of graph over groups of
// patches.
//
// Crease of a mesh edge: the angle between its two triangles' normals
// (radians, 0 flat .. pi), times `convexFactor` when the edge is convex:
// parts of a shape meet in concave creases, while convex ones (the rim of a
// foot, the edge of a box) mostly run inside a part. A border's crease is
// the length-weighted mean over its edges. Edges with one triangle (open
// boundaries) belong to no border.

#include <vector>

namespace Tri {
class CTriMesh;
}

struct PatchBorder {
    int a = 0, b = 0;       // a < b
    double length = 0.0;    // summed edge lengths
    double crease = 0.0;    // length-weighted mean crease
};

struct PatchGraph {
    std::vector<std::vector<int>> triangles;  // per patch, ascending
    std::vector<double> areas;                // per patch
    std::vector<PatchBorder> borders;         // ascending by (a, b)

    int size() const { return static_cast<int>(areas.size()); }
};

// The graph of `patchCount` patches, patch of triangle t = patchOf[t]
// (every value in [0, patchCount)).
PatchGraph BuildPatchGraph(const Tri::CTriMesh& mesh, const std::vector<int>& patchOf, int patchCount,
                           double convexFactor);

// Merges every patch whose area is below `minArea` into the neighbour it
// shares the longest border with, smallest patch first (lowest index on
// ties), until none is left or the small ones have no neighbour. Returns
// the group of each patch: groups are numbered 0.. in the order of their
// lowest patch; a patch without triangles gets -1. `groupCount` receives
// the number of groups.
std::vector<int> GroupSmallPatches(const PatchGraph& graph, double minArea, int& groupCount);

// The graph whose nodes are the groups: triangles joined, areas and border
// lengths summed, creases length-weighted.
PatchGraph GroupGraph(const PatchGraph& graph, const std::vector<int>& groupOf, int groupCount);
