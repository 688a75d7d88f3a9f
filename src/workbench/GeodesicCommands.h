#pragma once
// Geodesic distances from one vertex of the current model to every vertex,
// written as a text file (a research and checking command of the batch tool).

#include "workbench/Workbench.h"

#include <string>

struct GeodesicDistancesOptions {
    std::string algorithm = "exact";  // "exact", "dijkstra" or "subdivision"
    int source = 0;                   // 0-based source vertex of the current model
};

// Writes one line "%.9g" per vertex of the current triangle mesh: its
// geodesic distance from vertex options.source (1e100 for a vertex the
// propagation cannot reach). Fails with a console message and nothing
// written when there is no current model, the model is not a triangle mesh,
// the algorithm name or the source is out of range, or the geodesic mesh
// cannot be built (e.g. three faces on one side); fails when the file cannot
// be written.
CommandResult cmdGeodesicDistances(Workbench& wb, const GeodesicDistancesOptions& options,
                                   const std::string& outPath);
