#pragma once
// The "Computed here" group of the "Features" tab: value files the patch
// features read, computed by the program itself instead of another tool.
//
//   calcSDF        <base>.sdf.txt    shape diameter per triangle (ShapeDiameter.h)
//   calcGCurv      <base>.gcurv.txt  mean angle defect of the corners per triangle
//   calcCurvatures <base>.mincurv, <base>.maxcurv  principal curvatures per
//                  vertex (SurfaceCurvature.h), also kept in the vertices'
//                  m_k2 (minimal) and m_k1 (maximal)
//
// <base> is the model's path without its last four characters; every file
// is one "%f" line per value, as the patch features read them, written
// through the usual rules (OutputGuard, temporary file and rename). The
// values themselves come from the engine functions, which return them
// without writing anything.

#include "workbench/SegCommandSupport.h"

#include <string>

struct ComputedFeatureOptions {
    bool sdf = false;         // "SDF"
    bool gcurv = false;       // "GCurv"
    bool curvatures = false;  // "Curvatures"
    int rays = 30;            // "#Rays": rays per triangle of the shape diameter
    bool all = true;          // "All": every model, else the current one
};

// The ray count a "#Rays" text asks for: its decimal value when positive
// (blanks around it allowed), else the default 30.
int ParseRayCount(const std::string& text);

// Each runs on every valid triangle mesh (options.all) or the current one,
// whatever the sdf / gcurv / curvatures switches say. A model whose file is
// refused or cannot be written, or whose values cannot be computed, is
// reported and the next model follows. Without a mesh they say so and fail.
// Long runs report progress per model and stop when cancelled (files
// already written stay, each complete).
SegCommandResult cmdCalcSDF(Workbench& wb, const ComputedFeatureOptions& options);
SegCommandResult cmdCalcGCurv(Workbench& wb, const ComputedFeatureOptions& options);
SegCommandResult cmdCalcCurvatures(Workbench& wb, const ComputedFeatureOptions& options);

// The "Compute" button: the checked ones, in the order SDF, GCurv,
// Curvatures. Says so when nothing is checked.
SegCommandResult cmdComputeFeatures(Workbench& wb, const ComputedFeatureOptions& options);
