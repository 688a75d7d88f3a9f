#pragma once
// Geodesic distances from one vertex of the current model to every vertex,
// written as a text file (a research and checking command of the batch tool).

#include "workbench/EnumText.h"
#include "workbench/Workbench.h"

#include <string>

// The propagation: exact window propagation, shortest paths along edges, or
// through 3 extra points per edge.
enum class GeodesicAlgorithm { Exact, Dijkstra, Subdivision };

// "exact", "dijkstra", "subdivision".
const EnumTexts<GeodesicAlgorithm>& GeodesicAlgorithmTexts();

// CGeodesicDist's algorithm type of a choice: 0 exact, 1 Dijkstra,
// 2 subdivision.
int GeodesicAlgorithmCode(GeodesicAlgorithm algorithm);

struct GeodesicDistancesOptions {
    GeodesicAlgorithm algorithm = GeodesicAlgorithm::Exact;
    int source = 0;  // 0-based source vertex of the current model
};

// A source vertex typed as text: true with *out set for a whole base-10
// number in int range; false for anything else (which must not quietly
// become vertex 0).
bool ParseVertexIndex(const std::string& text, int* out);

// Writes one line "%.9g" per vertex of the current triangle mesh: its
// geodesic distance from vertex options.source (1e100 for a vertex the
// propagation cannot reach). Fails with a console message and nothing
// written when there is no current model, the model is not a triangle mesh,
// the algorithm name or the source is out of range, or the geodesic mesh
// cannot be built (e.g. three faces on one side); fails when the file cannot
// be written.
CommandResult cmdGeodesicDistances(Workbench& wb, const GeodesicDistancesOptions& options,
                                   const std::string& outPath);
