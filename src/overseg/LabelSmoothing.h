#pragma once
// Majority smoothing of per-triangle labels over edge neighbours.

#include <vector>

namespace Tri {
class CTriMesh;
}

// `passes` sweeps over the triangles in order, updating `labels` in place:
// a triangle takes the label that two of its three edge neighbours share
// (checked as neighbours 0/1, then 1/2, then 2/0). A missing neighbour
// (open boundary) has no vote. Labels are not renumbered afterwards.
void smoothLabels(const Tri::CTriMesh& mesh, std::vector<int>& labels, int passes = 10);
