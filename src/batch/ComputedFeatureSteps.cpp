// Batch steps of the "Computed here" group: shape diameter, Gaussian
// curvature and principal curvature value files. Options and defaults come
// from ComputedFeatureOptions, as the panel's widgets do.
#include "batch/CommandGroups.h"

#include "batch/OptionSpecs.h"
#include "workbench/ComputedFeatureCommands.h"

namespace {

using Files = std::vector<std::string>;

// The same "all" flag is shared by all three steps, its default taken from a default-constructed
// ComputedFeatureOptions.
OptionSpec allOption()
{
    return FlagOption("all", ComputedFeatureOptions().all, "every model instead of the current one (\"All\")");
}

// Starts from default options and sets only `all`, so every other field, rays included, keeps the
// struct's default until a step overrides it.
ComputedFeatureOptions targetOptions(const StepOptions& o)
{
    ComputedFeatureOptions options;
    options.all = o.flag("all");
    return options;
}

}  // namespace

// Three steps, none taking FILE arguments; each lambda ignores its file list and hands the options
// to the workbench command of the same button.
std::vector<BatchCommand> ComputedFeatureSteps()
{
    std::vector<BatchCommand> steps;
    steps.push_back({"calc-sdf", "Features > Computed here > SDF, Compute",
                     {IntOption("rays", ComputedFeatureOptions().rays,
                                "rays per triangle in the 120-degree cone (\"#Rays\"; not positive: 30)"),
                      allOption()},
                     FileArity::None, "",
                     [](Workbench& wb, const StepOptions& o, const Files&) -> CommandResult {
                         ComputedFeatureOptions options = targetOptions(o);
                         // Set after targetOptions so the parsed ray count replaces the default;
                         // per the help text a non-positive count becomes 30.
                         options.rays = ParseRayCount(o.value("rays"));
                         return cmdCalcSDF(wb, options);
                     }});
    steps.push_back({"calc-gcurv", "Features > Computed here > GCurv, Compute", {allOption()}, FileArity::None, "",
                     [](Workbench& wb, const StepOptions& o, const Files&) -> CommandResult {
                         // GCurv and Curvatures have no option of their own, so only the "all"
                         // flag reaches them.
                         return cmdCalcGCurv(wb, targetOptions(o));
                     }});
    steps.push_back({"calc-curvatures", "Features > Computed here > Curvatures, Compute", {allOption()},
                     FileArity::None, "",
                     [](Workbench& wb, const StepOptions& o, const Files&) -> CommandResult {
                         return cmdCalcCurvatures(wb, targetOptions(o));
                     }});
    return steps;
}
