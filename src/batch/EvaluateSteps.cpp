// Batch step of the "Evaluate" button: segmentation scores against ground
// truth, written as evaluation.csv.
#include "batch/CommandGroups.h"

#include "workbench/EvaluateCommand.h"

// One Value option with no fixed item list, so any text is accepted; its default is
// EvaluateOptions' truthFolder.
std::vector<BatchCommand> EvaluateSteps()
{
    std::vector<BatchCommand> steps;
    steps.push_back({"evaluate", "Others > Evaluate",
                     {{"truth", OptionSpec::Kind::Value, EvaluateOptions().truthFolder, {},
                       "folder of the ground-truth files <model>.seg or <model>_gt.seg (\"Truth folder\"; "
                       "empty: <model>_gt.seg beside each model)"}},
                     FileArity::None, "",
                     [](Workbench& wb, const StepOptions& o, const std::vector<std::string>&) -> CommandResult {
                         EvaluateOptions options;
                         // Passed through unchanged: an empty value keeps the help text's lookup
                         // of <model>_gt.seg beside each model.
                         options.truthFolder = o.value("truth");
                         return cmdEvaluate(wb, options);
                     }});
    return steps;
}
