// Batch steps of the "Features" tab: standard and patch features, the
// automatic run of both, and loading values for display. Options stand for
// the panel's widgets, disabled ones included (given, they are printed and
// start what the panel's box would start); defaults come from the options
// structs as the panel's initial states do.
#include "batch/CommandGroups.h"

#include "workbench/FeatureCommands.h"

namespace {

using Files = std::vector<std::string>;

// Flag defaults are stored as the text "1" or "0", the same form FlagOption produces.
OptionSpec flag(const std::string& name, bool on, const std::string& help)
{
    return {name, OptionSpec::Kind::Flag, on ? "1" : "0", {}, help};
}

// The "Std. Feature" group's options, names after `prefix`.
std::vector<OptionSpec> stdOptionSpecs(const std::string& prefix)
{
    // A default-constructed struct supplies every default; the prefix lets this same set appear
    // once bare in calc-std-feature and once as "std-..." in auto-calc.
    const CalcStdFeatureOptions defaults;
    return {flag(prefix + "sdf", defaults.sdf, "shape diameter (\"SDF\", disabled in the panel: printed only)"),
            flag(prefix + "gcurv", defaults.gcurv, "Gaussian curvature (\"GCurv\", disabled: printed only)"),
            flag(prefix + "agd", defaults.agd, "average geodesic distance, base.agd.txt (\"AGD\")"),
            flag(prefix + "sc", defaults.sc, "shape context, base_stdsc_30.txt (\"SC\")"),
            flag(prefix + "cg", defaults.cg, "conformal factor (\"CG\")"),
            flag(prefix + "ur", defaults.ur, "up-right value (\"UR\")"),
            {prefix + "ur-axis", OptionSpec::Kind::Value, UpRightAxisText(defaults.urAxis), {"Y", "X", "Z"},
             "the up axis of the up-right value (\"UR\" combo box)"}};
}

CalcStdFeatureOptions stdOptions(const StepOptions& o, const std::string& prefix)
{
    CalcStdFeatureOptions options;
    // Names are rebuilt with the same prefix used for the specs, e.g. stdOptions(o, "std-") reads
    // "std-agd", so both calls must pass matching prefixes.
    options.sdf = o.flag(prefix + "sdf");
    options.gcurv = o.flag(prefix + "gcurv");
    options.agd = o.flag(prefix + "agd");
    options.sc = o.flag(prefix + "sc");
    options.cg = o.flag(prefix + "cg");
    options.ur = o.flag(prefix + "ur");
    ParseUpRightAxis(o.value(prefix + "ur-axis"), options.urAxis);  // one of the items: checked when parsed
    return options;
}

// The "Ptch Feature" group's options, names after `prefix`.
std::vector<OptionSpec> ptchOptionSpecs(const std::string& prefix)
{
    // Unlike the flags, "dim" is a free Value with no item list; its default is the struct's dim
    // written in decimal by std::to_string.
    const CalcPtchFeatureOptions defaults;
    return {{prefix + "dim", OptionSpec::Kind::Value, std::to_string(defaults.dim), {},
             "histogram bins (\"Dim of Feature(k)\"; not a positive number: 100)"},
            flag(prefix + "sdf", defaults.sdf, "histogram of base.sdf.txt (\"SDF(kD)\")"),
            flag(prefix + "lps", defaults.lps, "linear/planar/spherical shape (\"LPS(3D)\")"),
            flag(prefix + "gcurv", defaults.gcurv, "histogram of base.gcurv.txt (\"GCurv(kD)\")"),
            flag(prefix + "agd", defaults.agd, "histogram of base.agd.txt (\"AGD(kD)\")"),
            flag(prefix + "sc", defaults.sc, "(\"SC(30D)\", disabled in the panel: printed only)"),
            flag(prefix + "cg", defaults.cg, "histogram of base.cg.txt (\"CG(kD)\")"),
            flag(prefix + "ur", defaults.ur, "histogram of base.ur.txt (\"UR(kD)\")"),
            flag(prefix + "graph", defaults.graph, "patch graph base_<patches>.pc (\"Graph\")"),
            flag(prefix + "mr", defaults.mr, "minimal rule graph of base.mincurv, base_<patches>.mr (\"MR\")")};
}

CalcPtchFeatureOptions ptchOptions(const StepOptions& o, const std::string& prefix)
{
    CalcPtchFeatureOptions options;
    // Per the help text, a value that is not a positive number becomes 100 here.
    options.dim = ParseFeatureDimension(o.value(prefix + "dim"));
    options.sdf = o.flag(prefix + "sdf");
    options.lps = o.flag(prefix + "lps");
    options.gcurv = o.flag(prefix + "gcurv");
    options.agd = o.flag(prefix + "agd");
    options.sc = o.flag(prefix + "sc");
    options.cg = o.flag(prefix + "cg");
    options.ur = o.flag(prefix + "ur");
    options.graph = o.flag(prefix + "graph");
    options.mr = o.flag(prefix + "mr");
    return options;
}

std::vector<OptionSpec> autoOptionSpecs()
{
    // Both group toggles come first, then the std- and ptch- copies of the group options, so
    // --std-sdf and --ptch-sdf stay separate options.
    const AutoCalcFeatureOptions defaults;
    std::vector<OptionSpec> specs{
        flag("std", defaults.standard, "run the standard features (\"Std.\")"),
        flag("patch-based", defaults.patchBased, "run the patch features (\"Patch-based\")")};
    // The two groups share check-box names, so here they carry their group.
    for (const std::vector<OptionSpec>& group : {stdOptionSpecs("std-"), ptchOptionSpecs("ptch-")})
        specs.insert(specs.end(), group.begin(), group.end());
    return specs;
}

}  // namespace

// Five steps: the two group calculations, their automatic run, and the two value loaders, the last
// two each taking exactly one FILE.
std::vector<BatchCommand> FeatureSteps()
{
    std::vector<BatchCommand> steps;

    // An empty prefix gives bare names such as --agd and --ur-axis.
    steps.push_back({"calc-std-feature", "Features > Calc. Std. Feature", stdOptionSpecs(""), FileArity::None, "",
                     [](Workbench& wb, const StepOptions& o, const Files&) -> CommandResult {
                         return cmdCalcStdFeature(wb, stdOptions(o, ""));
                     }});

    // Same empty prefix as stdOptions' caller below; the option names of the two groups only clash
    // inside auto-calc, where prefixes separate them.
    steps.push_back({"calc-ptch-feature", "Features > Calc Patch-based Feature", ptchOptionSpecs(""),
                     FileArity::None, "",
                     [](Workbench& wb, const StepOptions& o, const Files&) -> CommandResult {
                         return cmdCalcPtchFeature(wb, ptchOptions(o, ""));
                     }});

    steps.push_back({"auto-calc", "Features > Auto-Calc. (options of the groups as --std-... and --ptch-...)",
                     autoOptionSpecs(), FileArity::None, "",
                     [](Workbench& wb, const StepOptions& o, const Files&) -> CommandResult {
                         // The toggles pick which groups run; both groups' options are always
                         // filled from their prefixed names, matching autoOptionSpecs.
                         AutoCalcFeatureOptions options;
                         options.standard = o.flag("std");
                         options.patchBased = o.flag("patch-based");
                         options.standardFeatures = stdOptions(o, "std-");
                         options.patchFeatures = ptchOptions(o, "ptch-");
                         return cmdAutoCalcFeature(wb, options);
                     }});

    // Defaults are read once here for the spec; the lambda builds fresh options from the parsed
    // values.
    const LoadTriFeatureOptions triDefaults;
    steps.push_back({"tri-load", "Features > Tri-Load",
                     {flag("norm", triDefaults.normalize, "standardise the values first (\"Norm\")")},
                     FileArity::One, "FILE",
                     [](Workbench& wb, const StepOptions& o, const Files& files) -> CommandResult {
                         LoadTriFeatureOptions options;
                         options.normalize = o.flag("norm");
                         // front() needs a non-empty list; FileArity::One declares exactly one
                         // file for this step.
                         return cmdLoadTriFeature(wb, options, files.front());
                     }});

    const LoadVrtFeatureOptions vrtDefaults;
    steps.push_back({"vrt-load", "Features > Vrt-Load (disabled in the panel)",
                     {{"norm-style", OptionSpec::Kind::Value, NormStyleText(vrtDefaults.style),
                       {"Mean", "Log", "Uniform", "None"}, "preprocessing of the values (the style combo box)"}},
                     FileArity::One, "FILE",
                     [](Workbench& wb, const StepOptions& o, const Files& files) -> CommandResult {
                         LoadVrtFeatureOptions options;
                         // The text is one of Mean, Log, Uniform or None, turned back into the
                         // style enum.
                         ParseNormStyle(o.value("norm-style"), options.style);
                         return cmdLoadVrtFeature(wb, options, files.front());
                     }});
    return steps;
}
