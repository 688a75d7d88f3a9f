// Batch steps of the geodesic engine (no menu counterpart): distances from
// one vertex of the current model, for research use and for checking.
#include "batch/CommandGroups.h"

#include "workbench/GeodesicCommands.h"

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>

std::vector<BatchCommand> GeodesicSteps()
{
    std::vector<BatchCommand> steps;
    steps.push_back(
        {"geodesic-distances", "(batch only) geodesic distances from one vertex to every vertex",
         {{"algorithm", OptionSpec::Kind::Value, "exact", {"exact", "dijkstra", "subdivision"},
           "exact window propagation, shortest paths along edges, or through 3 extra points per edge"},
          {"source", OptionSpec::Kind::Value, "0", {}, "0-based index of the source vertex"}},
         FileArity::One, "FILE",
         [](Workbench& wb, const StepOptions& o, const std::vector<std::string>& files) -> CommandResult {
             GeodesicDistancesOptions options;
             options.algorithm = o.value("algorithm");
             // A source that is not a whole number must not quietly become 0.
             const std::string& text = o.value("source");
             char* end = nullptr;
             errno = 0;
             const long v = std::strtol(text.c_str(), &end, 10);
             if (text.empty() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
                 std::printf("  $$ ERROR: --source=%s is not a vertex index!\n", text.c_str());
                 CommandResult result;
                 result.fail("--source is not a vertex index");
                 return result;
             }
             options.source = static_cast<int>(v);
             return cmdGeodesicDistances(wb, options, files.front());
         }});
    return steps;
}
