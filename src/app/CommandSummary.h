#pragma once
// The one-line summary the status bar keeps after a command until the next
// one: what ran, on how many models, the files written (the first name and
// how many) or the first error, or where it was cancelled. For example
//   "OverSeg (2 models): wrote cow_50.txt and 1 more file"
//   "Open Tri-Mesh (1 model): could not load broken.off (No faces in file ...)"
// Plain strings, so that the rule is tested without a window.

#include <string>
#include <vector>

struct CommandSummaryInput {
    std::string title;                    // the command as the user knows it ("OverSeg")
    int models = 0;                       // models it worked on
    bool ok = true;                       // the command's result
    bool cancelled = false;
    std::string note;                     // the result's note (first line is the first problem)
    std::vector<std::string> files;       // files written, in order
    std::vector<std::string> errorLines;  // console error lines printed meanwhile, in order
};

std::string SummarizeCommand(const CommandSummaryInput& input);
