/*
 * Prints the console line for a model step that was cancelled and records the cancel in the
 * command's result, adding to any note already there.
 */
#include "workbench/CommandProgress.h"

#include "base/Console.h"

namespace CommandProgress {

void SayCancelled(const std::string& command, const std::string& item, int index, int count,
                  CommandResult& result)
{
    Console::SayF("  $$ Cancelled: %s stopped at %s (%d of %d); it is unchanged, results before it are kept.\n",
                  command.c_str(), item.c_str(), index, count);
    result.cancelled = true;
    // A newline separates this entry from an earlier note, so a result that gathers several
    // reports keeps one per line.
    if (!result.note.empty())
        result.note += '\n';
    result.note += command + " cancelled at " + item + " (" + std::to_string(index) + " of " +
                   std::to_string(count) + ")";
}

}  // namespace CommandProgress
