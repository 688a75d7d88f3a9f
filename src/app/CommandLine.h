#pragma once
// What `plexo` makes of its command line, before any window exists:
//
//   plexo [--help | --version] [--] [FILE]...
//
// --help (-h) and --version print and end the program (status 0) without
// opening a window; files are opened as File > Open Tri-Mesh opens them once
// the window is up; an option the program does not know ends it with a
// message and status 2. Qt's own options (-platform NAME, -style NAME, ...)
// are left to Qt. After "--" every argument is a file.

#include <string>
#include <vector>

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::vector<std::string> files;  // for Run
    std::string error;               // for Error: what was wrong
};

// `args` are the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The texts printed for --help and --version (each ends with a line end).
std::string UsageText();
std::string VersionText();

// Exit statuses.
constexpr int kExitUsageError = 2;
