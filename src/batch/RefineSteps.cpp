// Batch steps of the co-segmentation panel's boundary refinement.
#include "batch/CommandGroups.h"

#include "workbench/RefineCommands.h"

// Registers refine-boundary, which takes no options and no files and returns what
// cmdRefineBoundary does on the workbench.
std::vector<BatchCommand> RefineSteps()
{
    std::vector<BatchCommand> steps;
    steps.push_back({"refine-boundary", "Co-Seg > RefineBoundary", {}, FileArity::None, "",
                     [](Workbench& wb, const StepOptions&, const std::vector<std::string>&) -> CommandResult {
                         return cmdRefineBoundary(wb);
                     }});
    return steps;
}
