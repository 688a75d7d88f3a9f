#pragma once
// The OverSeg button: over-segmentation of the current model or of every
// model, with the options of the panel's "OverSeg" group.

#include "workbench/SegCommandSupport.h"

#include <string>

struct OverSegOptions {
    std::string numPatches = "50";                 // "#Patches" line edit, as typed
    std::string boundaryOption = "Concave&Convex";  // "Boundary Option" combo box text
    bool patchRefinement = false;                  // "Patch Refinement"
    bool all = true;                               // "All"
};

// The patch count a "#Patches" text asks for: its base-10 integer value when
// that is positive, else 50.
int ParsePatchCount(const std::string& text);

// "Concave&Convex" 0, "Concave" 1, "Convex" -1, anything else 0.
int BoundaryOptionCode(const std::string& text);

// Splits each processed mesh into patches, writes
// "<model path without its last four characters>_<count>.txt", copies the
// labels into the triangles and turns the label colours on. With no current
// model, or no triangle mesh to work on, prints why and fails; other models
// that are not valid triangle meshes are skipped. The front end repaints
// afterwards.
SegCommandResult cmdOverSegCompute(Workbench& wb, const OverSegOptions& options);
