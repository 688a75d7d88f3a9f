#pragma once
// The OverSeg button: over-segmentation of the current model or of every
// model, with the options of the panel's "OverSeg" group.

#include "workbench/EnumText.h"
#include "workbench/SegCommandSupport.h"

#include <string>

// Which creases become patch borders.
enum class BoundaryOption { ConcaveAndConvex, Concave, Convex };

// The "Boundary Option" combo box: "Concave&Convex", "Concave", "Convex".
const EnumTexts<BoundaryOption>& BoundaryOptionTexts();

struct OverSegOptions {
    int numPatches = 50;                                         // "#Patches"
    BoundaryOption boundaryOption = BoundaryOption::ConcaveAndConvex;  // "Boundary Option"
    bool patchRefinement = false;                                // "Patch Refinement"
    bool all = true;                                             // "All"
};

// The patch count a "#Patches" text asks for: its base-10 integer value when
// that is positive, else the default count (50).
int ParsePatchCount(const std::string& text);

// The over-segmentation's code of a boundary option: Concave&Convex 0,
// Concave 1, Convex -1.
int BoundaryOptionCode(BoundaryOption option);

// Splits each processed mesh into patches, writes
// "<model path without its last four characters>_<count>.txt", copies the
// labels into the triangles and turns the label colours on. With no current
// model, or no triangle mesh to work on, prints why and fails; other models
// that are not valid triangle meshes are skipped. The front end repaints
// afterwards.
SegCommandResult cmdOverSegCompute(Workbench& wb, const OverSegOptions& options);
