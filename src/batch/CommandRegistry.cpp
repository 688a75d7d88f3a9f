#include "batch/CommandGroups.h"

// Joins the groups' commands once, on first call, in the listed order, and returns that same
// vector for every later call.
const std::vector<BatchCommand>& AllBatchCommands()
{
    static const std::vector<BatchCommand> commands = [] {
        std::vector<BatchCommand> all;
        for (auto group : {FileSteps, SegSteps, RefineSteps, CoSegmentSteps, FeatureSteps, ComputedFeatureSteps,
                           LocalShapeSteps, AlignSteps, EvaluateSteps, ExportSteps, GeodesicSteps}) {
            std::vector<BatchCommand> steps = group();
            all.insert(all.end(), steps.begin(), steps.end());
        }
        return all;
    }();
    return commands;
}
