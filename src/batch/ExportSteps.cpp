// Batch steps of result mapping and the exports: the "Map" and "Save
// Rendering File" buttons and the "CVT" tab. The message boxes these
// commands ask for become console lines: information on standard output,
// errors on standard error.
#include "batch/CommandGroups.h"

#include "workbench/CvtCommands.h"
#include "workbench/RenderExportCommand.h"
#include "workbench/ResultMapCommand.h"

#include <cstdio>

namespace {

using Files = std::vector<std::string>;

// "<title>: <text>" with the text's blank lines dropped.
CommandResult printMessage(const MessageCommandResult& result)
{
    const CommandMessage& message = result.message;
    if (message.kind != CommandMessage::Kind::None) {
        std::string text;
        for (const char c : message.text)
            if (c != '\n')
                text += c;
        std::FILE* stream = message.kind == CommandMessage::Kind::Critical ? stderr : stdout;
        std::fflush(stdout);
        std::fprintf(stream, "%s: %s\n", message.title.c_str(), text.c_str());
        std::fflush(stream);
    }
    return result;
}

}  // namespace

std::vector<BatchCommand> ExportSteps()
{
    std::vector<BatchCommand> steps;

    steps.push_back({"map", "Co-Seg > Map", {}, FileArity::None, "",
                     [](Workbench& wb, const StepOptions&, const Files&) -> CommandResult {
                         return printMessage(cmdOversegMap(wb));
                     }});

    steps.push_back({"save-rendering-file", "Co-Seg > Save Rendering File", {},
                     FileArity::None, "",
                     [](Workbench& wb, const StepOptions&, const Files&) -> CommandResult {
                         return cmdRenderSaveFiles(wb);
                     }});

    steps.push_back({"load-smp-pts", "CVT > Load SmpPts", {}, FileArity::OneOrMore, "FILE...",
                     [](Workbench& wb, const StepOptions&, const Files& files) -> CommandResult {
                         return printMessage(cmdCvtLoadSmpPts(wb, files));
                     }});

    steps.push_back({"save-cvt-file", "CVT > Save File", {}, FileArity::None, "",
                     [](Workbench& wb, const StepOptions&, const Files&) -> CommandResult {
                         return printMessage(cmdCvtSaveFileForCvt(wb));
                     }});
    return steps;
}
