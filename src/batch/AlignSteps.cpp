// Batch steps of the panel's "Feature Align." group: load value files into
// the alignment workspace, align them, save the aligned lists.
#include "batch/CommandGroups.h"

#include "workbench/FeatureAlignCommands.h"

std::vector<BatchCommand> AlignSteps()
{
    using Files = std::vector<std::string>;
    std::vector<BatchCommand> steps;
    // The options list is empty, so this step accepts no --options. All its files go to
    // cmdAlignLoadData in the order given.
    steps.push_back({"feature-load", "Others > Feature Align. > Load", {}, FileArity::OneOrMore, "FILE...",
                     [](Workbench& wb, const StepOptions&, const Files& files) -> CommandResult {
                         return cmdAlignLoadData(wb, files);
                     }});
    // Takes no files and works on whatever earlier feature-load steps put into the same Workbench.
    steps.push_back({"feature-align", "Others > Feature Align. > Align", {}, FileArity::None, "",
                     [](Workbench& wb, const StepOptions&, const Files&) -> CommandResult {
                         return cmdAlignFeatures(wb);
                     }});
    steps.push_back({"feature-save", "Others > Feature Align. > Save", {}, FileArity::One, "PREFIX",
                     [](Workbench& wb, const StepOptions&, const Files& files) -> CommandResult {
                         // files.front() always exists here, because arity One makes checkArity
                         // reject zero files before the runner is called.
                         return cmdAlignSaveData(wb, files.front());
                     }});
    return steps;
}
