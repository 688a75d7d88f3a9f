#pragma once
// The "Features" tab's commands: standard per-triangle features (AGD and
// shape context, with the conformal factor and up-right value of the
// local-shape commands), patch histograms of per-triangle value files, the
// patch graph and minimal rule files, the automatic run of both groups, and
// loading values for display. Every result file is written beside its model,
// named after the model's path without its last four characters ("base").

#include "workbench/SegCommandSupport.h"
#include "workbench/ValueLegend.h"

#include <string>

// The "UR" axis combo box, items in their order "Y", "X", "Z".
enum class UpRightAxis { Y, X, Z };
// The axis index the up-right feature takes: 0 X, 1 Y, 2 Z.
int UpRightAxisIndex(UpRightAxis axis);
const char* UpRightAxisText(UpRightAxis axis);
// "Y", "X" or "Z"; false (axis unchanged) for anything else.
bool ParseUpRightAxis(const std::string& text, UpRightAxis& axis);

// The standard shape context's bins: log distance and normal angle
// ("<model>_stdsc_30.txt" holds 5 x 6 counts per triangle).
constexpr int kStdShapeContextRadialBins = 5;
constexpr int kStdShapeContextAngularBins = 6;

// The "Std. Feature" group. SDF and GCurv are disabled in the panel: they
// are printed and start nothing.
struct CalcStdFeatureOptions {
    bool sdf = false;    // "SDF"
    bool gcurv = false;  // "GCurv"
    bool agd = false;    // "AGD "
    bool sc = false;     // "SC"
    bool cg = false;     // "CG"
    bool ur = false;     // "UR"
    UpRightAxis urAxis = UpRightAxis::Y;
};

// The "Ptch Feature" group. SC(30D) is disabled in the panel: printed only.
struct CalcPtchFeatureOptions {
    int dim = 100;       // "Dim of Feature(k)": histogram bins
    bool sdf = false;    // "SDF(kD)"
    bool lps = false;    // "LPS(3D)"
    bool gcurv = false;  // "GCurv(kD)"
    bool agd = false;    // "AGD(kD)"
    bool sc = false;     // "SC(30D)"
    bool cg = false;     // "CG(kD)"
    bool ur = false;     // "UR(kD)"
    bool graph = false;  // "Graph"
    bool mr = false;     // "MR"
};
// The bin count a "Dim of Feature(k)" text asks for: its decimal value
// (blanks around it allowed) when positive, else 100.
int ParseFeatureDimension(const std::string& text);

// The "Auto Calc" group with the options of the two groups it starts.
struct AutoCalcFeatureOptions {
    bool standard = false;    // "Std."
    bool patchBased = false;  // "Patch-based"
    CalcStdFeatureOptions standardFeatures;
    CalcPtchFeatureOptions patchFeatures;
};

// A value loader's report: on success, what its colours stand for.
struct ValueLoadResult : SegCommandResult {
    ValueLegend legend;
};

// "Norm" beside "Tri-Load": standardise before the min-max normalisation.
struct LoadTriFeatureOptions {
    bool normalize = true;
};

// The "Vrt-Load" preprocessing combo box, items in their order.
enum class NormStyle { Mean, Log, Uniform, None };
const char* NormStyleText(NormStyle style);
// "Mean", "Log", "Uniform" or "None"; false (style unchanged) otherwise.
bool ParseNormStyle(const std::string& text, NormStyle& style);

struct LoadVrtFeatureOptions {
    NormStyle style = NormStyle::Mean;
};

// Prints the check states (0 or 2), runs AGD, SC or both for every valid
// mesh (base.agd.txt, base_stdsc_30.txt) and the conformal factor and
// up-right features when checked. Fails, saying why, without a triangle mesh.
SegCommandResult cmdCalcStdFeature(Workbench& wb, const CalcStdFeatureOptions& options);
// The standard sub-commands, each over every valid mesh of the list.
void calcStdAGD(Workbench& wb, SegCommandResult& result);
void calcStdSC(Workbench& wb, SegCommandResult& result);
void calcStdAGDAndSC(Workbench& wb, SegCommandResult& result);

// Prints the check states and runs the checked patch sub-commands in the
// order SDF, LPS, GCurv, AGD, CG, UR, Graph, MR: histograms of base.sdf.txt,
// .gcurv.txt, .agd.txt, .cg.txt, .ur.txt written to
// base_<patches>_<logsdf|curv|logagd|cg|ur>_<dim>.txt, the patch graph to
// base_<patches>.pc and the minimal rule graph of base.mincurv to
// base_<patches>.mr. Fails, saying why, without a triangle mesh.
SegCommandResult cmdCalcPtchFeature(Workbench& wb, const CalcPtchFeatureOptions& options);

// The standard and then the patch features, as checked.
SegCommandResult cmdAutoCalcFeature(Workbench& wb, const AutoCalcFeatureOptions& options);

// Loads one value per triangle of the current mesh from `path` into the
// triangles' values and shows them as colours (label colours off, face
// values on). A file of the wrong length changes nothing.
// The result says what the colours stand for (workbench/ValueLegend.h).
ValueLoadResult cmdLoadTriFeature(Workbench& wb, const LoadTriFeatureOptions& options, const std::string& path);
// The same per vertex (vertex values on).
ValueLoadResult cmdLoadVrtFeature(Workbench& wb, const LoadVrtFeatureOptions& options, const std::string& path);
