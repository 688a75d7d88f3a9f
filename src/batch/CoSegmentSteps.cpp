// Batch step of the co-segmentation panel's "Co-Segment" group.
#include "batch/CommandGroups.h"

#include "batch/OptionSpecs.h"
#include "workbench/CoSegmentCommand.h"

// Its options' defaults come from a default-constructed CoSegmentOptions, so the batch defaults
// follow the struct as the panel's initial states do. It takes no FILE arguments, so the lambda
// ignores its file list.
std::vector<BatchCommand> CoSegmentSteps()
{
    const CoSegmentOptions defaults;
    std::vector<BatchCommand> steps;
    steps.push_back(
        {"cosegment", "Co-Seg > Co-Segment",
         {IntOption("parts", defaults.parts, "number of parts (\"#Parts\"; not positive: 3)"),
          IntOption("bins", defaults.bins, "histogram bins per descriptor (\"Bins (k)\"; not positive: 16)"),
          FlagOption("sdf", defaults.sdf, "shape diameter histograms (\"SDF\")"),
          FlagOption("agd", defaults.agd, "average geodesic distance histograms (\"AGD\")"),
          FlagOption("gcurv", defaults.gcurv, "Gaussian curvature histograms (\"GCurv\")"),
          FlagOption("cg", defaults.cg, "conformal factor histograms (\"CG\")"),
          FlagOption("value-files", defaults.valueFiles,
                     "read every descriptor from base.sdf.txt, .agd.txt, .gcurv.txt, .cg.txt (\"Value files\")")},
         FileArity::None, "",
         [](Workbench& wb, const StepOptions& o, const std::vector<std::string>&) -> CommandResult {
             // Each option is read back by the exact name declared above; a name not declared
             // there would find no value.
             CoSegmentOptions options;
             // Per the help texts, non-positive part and bin counts become 3 and 16 in these
             // parsers.
             options.parts = ParsePartCount(o.value("parts"));
             options.bins = ParseBinCount(o.value("bins"));
             options.sdf = o.flag("sdf");
             options.agd = o.flag("agd");
             options.gcurv = o.flag("gcurv");
             options.cg = o.flag("cg");
             options.valueFiles = o.flag("value-files");
             return cmdCoSegment(wb, options);
         }});
    return steps;
}
