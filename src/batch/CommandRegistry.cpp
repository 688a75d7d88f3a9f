#include "batch/CommandGroups.h"

const std::vector<BatchCommand>& AllBatchCommands()
{
    static const std::vector<BatchCommand> commands = [] {
        std::vector<BatchCommand> all;
<<<<<<< HEAD
        for (auto group : {FileSteps, SegSteps, RefineSteps, GeodesicSteps, FeatureSteps, ExportSteps}) {
=======
        for (auto group : {FileSteps, SegSteps, AlignSteps, GeodesicSteps}) {
>>>>>>> issue-15
            std::vector<BatchCommand> steps = group();
            all.insert(all.end(), steps.begin(), steps.end());
        }
        return all;
    }();
    return commands;
}
