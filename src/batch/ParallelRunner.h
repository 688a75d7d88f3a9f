#pragma once
// plexo-batch --jobs N: a data set on N cores. The steps are split by model:
// the first step is a list step (its files are the models: open-tri-mesh,
// load-tri-seg, ...), every later step a per-model step (one whose files for
// a model depend on that model alone: overseg --all, calc-std-feature,
// refine-boundary, map, ...). Each model then runs as its own plexo-batch
// process, "LIST-STEP [options] -- FILE : LATER STEPS", up to N at a time.
//
// Processes rather than threads: the engine keeps process-wide state (the
// one model list, the nearest-neighbour library's globals), parts of it
// print to the process's own streams, and a model that crashes or runs out
// of memory then takes only its own run down.
//
// The files written are those of a sequential run of the whole list. The
// console shows each model's output whole and in model order (the first
// unfinished model's output as it comes), i.e. what running the models one
// by one would print. Exit status: 0 when every model's run succeeded, 1
// when any failed (or was killed; the others still run), 130 when one was
// interrupted (no further model starts), 2 for a usage error (nothing run).

#include <iosfwd>
#include <string>
#include <vector>

// True when `args` ask for --jobs (as "--jobs N" or "--jobs=N" first).
bool HasJobsOption(const std::vector<std::string>& args);

// The whole tool for such arguments: parses N and the steps, checks that
// they split by model, runs the models. Returns the exit status.
int RunParallelBatchTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The command lines (arguments after the program name) of the per-model
// runs of `steps` (the arguments after "--jobs N"), one per model in order.
// False with `error` set when the steps do not split by model.
bool SplitStepsByModel(const std::vector<std::string>& steps, std::vector<std::vector<std::string>>& runs,
                       std::string& error);
