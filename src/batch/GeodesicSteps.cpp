// Batch steps of the geodesic engine (no menu counterpart): distances from
// one vertex of the current model, for research use and for checking.
#include "batch/CommandGroups.h"

#include "batch/OptionSpecs.h"
#include "workbench/GeodesicCommands.h"

#include <cstdio>

// One step with no menu counterpart: an algorithm choice and a source vertex index, plus one FILE
// handed to the command.
std::vector<BatchCommand> GeodesicSteps()
{
    std::vector<BatchCommand> steps;
    const GeodesicDistancesOptions defaults;
    steps.push_back(
        {"geodesic-distances", "(batch only) geodesic distances from one vertex to every vertex",
         {ChoiceOption("algorithm", GeodesicAlgorithmTexts(), defaults.algorithm,
                       "exact window propagation, shortest paths along edges, or through 3 extra points per edge"),
          IntOption("source", defaults.source, "0-based index of the source vertex")},
         FileArity::One, "FILE",
         [](Workbench& wb, const StepOptions& o, const std::vector<std::string>& files) -> CommandResult {
             GeodesicDistancesOptions options;
             // Resolved against the same text list given to ChoiceOption, so spec and lookup stay
             // in step.
             options.algorithm = o.choice("algorithm", GeodesicAlgorithmTexts());
             // An unparsable index fails the step before any distance is computed: the message
             // goes to standard output and the result carries the failure.
             if (!ParseVertexIndex(o.value("source"), &options.source)) {
                 std::printf("  $$ ERROR: --source=%s is not a vertex index!\n", o.value("source").c_str());
                 CommandResult result;
                 result.fail("--source is not a vertex index");
                 return result;
             }
             // front() needs the one file that FileArity::One declares.
             return cmdGeodesicDistances(wb, options, files.front());
         }});
    return steps;
}
