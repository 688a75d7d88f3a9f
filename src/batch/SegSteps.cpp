// Batch steps of the co-segmentation panel's segmentation commands: the
// OverSeg button, the "I/O" group and the segmentation batch buttons.
#include "batch/CommandGroups.h"

#include "batch/OptionSpecs.h"
#include "workbench/OverSegCommands.h"
#include "workbench/SegBatchCommands.h"
#include "workbench/SegFileCommands.h"

namespace {

using Files = std::vector<std::string>;

}  // namespace

// Each entry gives the step name, the menu path text, its option specs, its file arity with usage
// text, and a lambda that copies the parsed options into a fresh options struct before calling the
// workbench command.
std::vector<BatchCommand> SegSteps()
{
    std::vector<BatchCommand> steps;

    // A default-constructed struct supplies each option's default, so --help follows the struct's
    // initialisers.
    const OverSegOptions overSeg;
    steps.push_back(
        {"overseg", "Co-Seg > OverSeg",
         {IntOption("patches", overSeg.numPatches, "number of patches (\"#Patches\"; not positive: 50)"),
          ChoiceOption("boundary-option", BoundaryOptionTexts(), overSeg.boundaryOption,
                       "creases that become patch borders (\"Boundary Option\")"),
          FlagOption("patch-refinement", overSeg.patchRefinement,
                     "absorb very small patches into neighbours (\"Patch Refinement\")"),
          FlagOption("all", overSeg.all, "every model instead of the current one (\"All\")")},
         FileArity::None, "",
         [](Workbench& wb, const StepOptions& o, const Files&) -> CommandResult {
             // Each field is read back under the name its spec was registered with; a misspelt
             // name reads as empty text, which flag() treats as off.
             OverSegOptions options;
             // The count goes through the workbench's ParsePatchCount rather than intValue.
             options.numPatches = ParsePatchCount(o.value("patches"));
             // choice maps the text back to the enum through the same table that listed the
             // allowed texts.
             options.boundaryOption = o.choice("boundary-option", BoundaryOptionTexts());
             options.patchRefinement = o.flag("patch-refinement");
             // The parallel runner requires this flag to stay on when overseg runs per model.
             options.all = o.flag("all");
             return cmdOverSegCompute(wb, options);
         }});

    // The arity is One, and the lambda reads only files.front().
    steps.push_back({"load-patch", "I/O > Load Patch",
                     {FlagOption("refine-patch", LoadPatchOptions().refinePatch,
                                 "merge tiny patches and save the result (\"Refine Patch\")")},
                     FileArity::One, "FILE",
                     [](Workbench& wb, const StepOptions& o, const Files& files) -> CommandResult {
                         LoadPatchOptions options;
                         options.refinePatch = o.flag("refine-patch");
                         return cmdLoadPatch(wb, options, files.front());
                     }});

    // Takes one file and passes it to cmdLoadPatchSeg.
    steps.push_back({"load-seg", "I/O > Load Seg.", {}, FileArity::One, "FILE",
                     [](Workbench& wb, const StepOptions&, const Files& files) -> CommandResult {
                         return cmdLoadPatchSeg(wb, files.front());
                     }});

    steps.push_back({"save-patch-seg", "I/O > Save", {}, FileArity::None, "",
                     [](Workbench& wb, const StepOptions&, const Files&) -> CommandResult {
                         return cmdSavePatchSeg(wb);
                     }});

    // Takes one file to write to.
    steps.push_back({"save-tri-seg", "I/O > Save Tri Seg", {}, FileArity::One, "FILE",
                     [](Workbench& wb, const StepOptions&, const Files& files) -> CommandResult {
                         return cmdSaveTriSeg(wb, files.front());
                     }});

    // One of the list steps: under --jobs its files become the models, one run each.
    steps.push_back({"load-tri-seg", "I/O > Load Tri Seg", {}, FileArity::OneOrMore, "FILE...",
                     [](Workbench& wb, const StepOptions&, const Files& files) -> CommandResult {
                         return cmdLoadTriSeg(wb, files);
                     }});

    // Also a list step; refine-patch is read the same way as for load-patch.
    steps.push_back({"load-model-with-patch", "I/O > Load model from: Patch",
                     {FlagOption("refine-patch", LoadModelWithPatchOptions().refinePatch,
                                 "merge tiny patches and save the result (\"Refine Patch\")")},
                     FileArity::OneOrMore, "FILE...",
                     [](Workbench& wb, const StepOptions& o, const Files& files) -> CommandResult {
                         LoadModelWithPatchOptions options;
                         options.refinePatch = o.flag("refine-patch");
                         return cmdLoadModelWithPatch(wb, options, files);
                     }});

    // A list step with no options.
    steps.push_back({"load-model-with-patch-seg", "I/O > Load model from: Patch Seg. Result", {},
                     FileArity::OneOrMore, "FILE...",
                     [](Workbench& wb, const StepOptions&, const Files& files) -> CommandResult {
                         return cmdLoadModelWithPatchSeg(wb, files);
                     }});

    // Under --jobs this step runs per model only with --all left on.
    steps.push_back({"save-tri-seg-auto", "Others > Save Tri Seg Auto",
                     {FlagOption("all", SaveTriSegAutoOptions().all,
                                 "every model instead of the current one (\"All\")")},
                     FileArity::None, "",
                     [](Workbench& wb, const StepOptions& o, const Files&) -> CommandResult {
                         SaveTriSegAutoOptions options;
                         options.all = o.flag("all");
                         return cmdSaveTriSegAuto(wb, options);
                     }});

    // Under --jobs this step runs per model only with --all left on.
    steps.push_back({"save-seg-graph-auto", "Others > Save Seg Graph",
                     {FlagOption("all", SaveSegGraphAutoOptions().all,
                                 "every model instead of the current one (\"All\")")},
                     FileArity::None, "",
                     [](Workbench& wb, const StepOptions& o, const Files&) -> CommandResult {
                         SaveSegGraphAutoOptions options;
                         options.all = o.flag("all");
                         return cmdSaveSegGraphAuto(wb, options);
                     }});

    // Has no options; the parallel runner accepts it as a per-model step.
    steps.push_back({"save-learning-label", "Others > Save Learning Label", {}, FileArity::None, "",
                     [](Workbench& wb, const StepOptions&, const Files&) -> CommandResult {
                         return cmdSaveLearningLabel(wb);
                     }});

    // Not in the per-model table, so a --jobs run rejects it as a later step.
    steps.push_back({"model-names", "Others > Model Names", {}, FileArity::None, "",
                     [](Workbench& wb, const StepOptions&, const Files&) -> CommandResult {
                         return cmdSaveModelNames(wb);
                     }});

    // Defaults for the three flags come from this default-constructed struct.
    const ChangePtchIdxOptions ptchIdx;
    steps.push_back({"ptchidx", "Co-Seg > PtchIdx",
                     {FlagOption("save-seg-idx", ptchIdx.saveSegIdx, "keep the relabelled .fs files (\"Save Seg Idx\")"),
                      FlagOption("ptchidx2segidx", ptchIdx.ptchIdx2SegIdx,
                                 "write the .ps patch-to-segment files (\"PtchIdx2SegIdx\")"),
                      FlagOption("save-seg-graph", ptchIdx.saveSegGraph,
                                 "write the .sc segment graphs (\"Save Seg Graph\")")},
                     FileArity::OneOrMore, "FILE...",
                     [](Workbench& wb, const StepOptions& o, const Files& files) -> CommandResult {
                         ChangePtchIdxOptions options;
                         options.saveSegIdx = o.flag("save-seg-idx");
                         options.ptchIdx2SegIdx = o.flag("ptchidx2segidx");
                         options.saveSegGraph = o.flag("save-seg-graph");
                         // All files go to cmdChangePtchIdx in one call; ptchidx is also a list
                         // step for --jobs.
                         return cmdChangePtchIdx(wb, options, files);
                     }});

    // Its two flags share their names and texts with ptchidx.
    const ChangeSegIdxOptions segIdx;
    steps.push_back({"segidx", "Co-Seg > SegIdx",
                     {FlagOption("save-seg-idx", segIdx.saveSegIdx, "keep the relabelled .fs files (\"Save Seg Idx\")"),
                      FlagOption("save-seg-graph", segIdx.saveSegGraph,
                                 "write the .sc segment graphs (\"Save Seg Graph\")")},
                     FileArity::OneOrMore, "FILE...",
                     [](Workbench& wb, const StepOptions& o, const Files& files) -> CommandResult {
                         ChangeSegIdxOptions options;
                         options.saveSegIdx = o.flag("save-seg-idx");
                         options.saveSegGraph = o.flag("save-seg-graph");
                         // All files go to cmdChangeSegIdx in one call; segidx is also a list step
                         // for --jobs.
                         return cmdChangeSegIdx(wb, options, files);
                     }});
    return steps;
}
