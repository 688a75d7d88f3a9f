#pragma once
// Scores of a triangle segmentation of a mesh against its ground truth, the
// measures of the usual mesh-segmentation benchmark, every one weighted by
// triangle area:
//   - 1 - Rand index, global and local consistency error, the Hamming
//     missing and false-alarm rates and their mean (see LabelOverlap.h);
//   - cut discrepancy: the length-weighted mean geodesic distance (along
//     mesh edges) from the cut edges of one segmentation to the nearest cut
//     vertex of the other, summed over both directions and divided by the
//     mean distance of the surface to its area centroid. A cut edge is an
//     edge between two triangles of different labels. 0 when neither side
//     has a cut; not a number when only one side has one (undefined);
//   - labelling accuracy: the fraction of the area labelled right after the
//     best one-to-one matching of labels (Hungarian method).
// A set segmented consistently (a label means the same part on every model)
// also gets one matching for the whole set (SetAccuracy).
//
// The mesh is read only; labels are per triangle in triangle order.

#include "coseg/LabelOverlap.h"

#include <vector>

namespace Tri {
class CTriMesh;
}

namespace SegScores {

struct Scores {
    double randIndexError = 0.0;  // 1 - RI
    double gce = 0.0;
    double lce = 0.0;
    double hammingRm = 0.0;
    double hammingRf = 0.0;
    double hamming = 0.0;         // (Rm + Rf) / 2
    double cutDiscrepancy = 0.0;  // NaN when undefined
    double accuracy = 0.0;        // NaN when there are too many labels to match
};

std::vector<double> TriangleAreas(const Tri::CTriMesh& mesh);
std::vector<int> TriangleLabels(const Tri::CTriMesh& mesh);

// The mesh's edges between two triangles of different labels, as vertex
// pairs (edges of one triangle, on an open boundary, are no cut).
std::vector<std::pair<int, int>> CutEdges(const Tri::CTriMesh& mesh, const std::vector<int>& labels);
// The area-weighted mean distance of the triangle centroids to the surface's
// area centroid (0 for a mesh without area).
double MeanRadius(const Tri::CTriMesh& mesh);

// Cut discrepancy as described above. `ok` is set false (result NaN) when
// the geodesic engine refuses the mesh (a message has been printed).
double CutDiscrepancy(const Tri::CTriMesh& mesh, const std::vector<int>& labels, const std::vector<int>& truth,
                      bool* ok = nullptr);

// Every score of `labels` against `truth` (both one label per triangle).
Scores Score(const Tri::CTriMesh& mesh, const std::vector<int>& labels, const std::vector<int>& truth);

// One label matching for a whole set: the matching of labels to truth
// labels that maximises the sum over models of the matched area fraction,
// and each model's matched fraction under it. Empty when the set's labels
// are too many to match (CLabelOverlap::Matchable).
struct SetMatching {
    std::vector<double> accuracies;  // per model, in the order given
    double meanAccuracy = 0.0;
};
SetMatching SetAccuracy(const std::vector<CLabelOverlap>& models);

}  // namespace SegScores
