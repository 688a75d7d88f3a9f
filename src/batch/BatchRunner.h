#pragma once
// plexo-batch's front end: parses "STEP [: STEP]..." with
// STEP = COMMAND [--OPTION[=VALUE]]... [FILE]..., then runs the steps in order
// on one workbench, as the same commands would run in one GUI session.

#include "batch/BatchCommand.h"

#include <iosfwd>
#include <string>
#include <vector>

struct ParsedStep {
    const BatchCommand* command = nullptr;
    StepOptions options;              // every option of the command, defaults filled in
    std::vector<std::string> files;   // what the command's dialog would return, in order
};

// Exit statuses of plexo-batch.
constexpr int kBatchOk = 0;
constexpr int kBatchStepFailed = 1;  // a step reported an error; later steps still ran
constexpr int kBatchUsageError = 2;  // nothing was run
constexpr int kBatchInterrupted = 130;  // Ctrl+C: the running step stopped at its next poll, later steps did not run

// Parses the arguments after the program name. Returns false with a message
// naming the offending command, option or file argument.
bool ParseBatchSteps(const std::vector<std::string>& args, std::vector<ParsedStep>& steps,
                     std::string& error);

// Runs parsed steps; step notes go to `err`. Returns kBatchOk or
// kBatchStepFailed, or kBatchInterrupted once the progress listener of the
// calling thread asked to stop (Ctrl+C, see BatchTerminal.h): the step that
// ran then has stopped at its next poll and no later step runs.
int RunBatchSteps(Workbench& wb, const std::vector<ParsedStep>& steps, std::ostream& err);

void PrintBatchHelp(std::ostream& out);

// The whole tool: --help, --version, parsing, running. Returns the exit status.
int RunBatchTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
