// Batch steps of the File menu and View > Navigate.
#include "batch/CommandGroups.h"

#include "batch/OptionSpecs.h"
#include "workbench/FileCommands.h"

// Six steps; the two open steps take one or more files and pass them in the given order,
// save-model takes one, the rest take none.
std::vector<BatchCommand> FileSteps()
{
    std::vector<BatchCommand> steps;

    // The flag's default comes from a default-constructed OpenTriMeshOptions, as the menu's check
    // state does.
    steps.push_back({"open-tri-mesh", "File > Open Tri-Mesh",
                     {FlagOption("save-model-in-obj", OpenTriMeshOptions().saveModelInObj,
                                 "also write each loaded mesh as <name>.obj beside it (\"Save Model in OBJ\")")},
                     FileArity::OneOrMore, "FILE...",
                     [](Workbench& wb, const StepOptions& o, const std::vector<std::string>& files) {
                         OpenTriMeshOptions options;
                         options.saveModelInObj = o.flag("save-model-in-obj");
                         // The lambda has no written return type, so this cast makes its deduced
                         // return type CommandResult.
                         return static_cast<CommandResult>(cmdOpenTriMeshes(wb, options, files));
                     }});

    steps.push_back({"open-ptcloud", "File > Open PtCloud", {}, FileArity::OneOrMore, "FILE...",
                     [](Workbench& wb, const StepOptions&, const std::vector<std::string>& files) {
                         // Same cast as open-tri-mesh; point clouds take no options.
                         return static_cast<CommandResult>(cmdOpenPtClouds(wb, files));
                     }});

    steps.push_back({"save-model", "File > Save Model", {}, FileArity::One, "FILE",
                     [](Workbench& wb, const StepOptions&, const std::vector<std::string>& files) {
                         // front() needs the single file that FileArity::One declares; without a
                         // cast the lambda returns whatever cmdSaveModel returns.
                         return cmdSaveModel(wb, files.front());
                     }});

    steps.push_back({"clear-all-models", "File > Clear All Models", {}, FileArity::None, "",
                     [](Workbench& wb, const StepOptions&, const std::vector<std::string>&) {
                         // Clears every loaded model; no options or files.
                         return cmdClearAllModels(wb);
                     }});

    steps.push_back({"navigate-backward", "View > Navigate Backward", {}, FileArity::None, "",
                     [](Workbench& wb, const StepOptions&, const std::vector<std::string>&) {
                         // Navigation steps take neither options nor files and act on the
                         // workbench's current model selection.
                         return cmdNavigateBackward(wb);
                     }});

    steps.push_back({"navigate-forward", "View > Navigate Forward", {}, FileArity::None, "",
                     [](Workbench& wb, const StepOptions&, const std::vector<std::string>&) {
                         return cmdNavigateForward(wb);
                     }});
    return steps;
}
