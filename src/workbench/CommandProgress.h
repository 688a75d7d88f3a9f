#pragma once
// How the commands that go model by model (or file by file) report progress
// and honour Cancel. Each model's work runs inside RunModelStep: the front
// end sees "model i of n" while it runs, and when the user cancels (the
// engine throws Progress::Cancelled at its next poll) the step prints one
// console line saying what was cancelled, marks the result and tells the
// caller to stop. The work must leave its model as it was when it throws
// (compute first, then copy results into the model) and write files only
// through IO::AtomicFile, so that a cancel never leaves half a file.

#include "base/Progress.h"
#include "workbench/Workbench.h"

#include <string>
#include <utility>

namespace CommandProgress {

// Prints "  $$ Cancelled: <command> stopped at <item> (<index> of <count>);
// it is unchanged, results before it are kept." and marks `result`.
void SayCancelled(const std::string& command, const std::string& item, int index, int count,
                  CommandResult& result);

// Runs `work()` as step `index` (1-based) of `count` on `item` (a model's
// file name). Returns false when the user cancelled it (after the line
// above); the caller then stops. Other exceptions pass through.
template <class Work>
bool RunModelStep(const std::string& command, int index, int count, const std::string& item,
                  CommandResult& result, Work&& work)
{
    Progress::ModelStep step(index, count, item);
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const Progress::Cancelled&) {
        SayCancelled(command, item, index, count, result);
        return false;
    }
}

}  // namespace CommandProgress
