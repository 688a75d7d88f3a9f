#pragma once
// The one check every writer makes before it writes: a command never
// replaces a file the user gave it to read or that a loaded model came from.

#include <string>
#include <vector>

class Workbench;

namespace OutputGuard {

// True when `path` (symbolic links followed) is the file of a loaded model,
// a segmentation file recorded for a loaded model, or one of `inputs` (the
// files the running command reads). Prints
// "  $$ ERROR: <path> is <what> <that file>; not overwritten!" in that case.
bool Refuse(const Workbench& wb, const std::string& path, const std::vector<std::string>& inputs = {});

}  // namespace OutputGuard
