/*
 * Sorts the arguments into files to open, a help or version request, or an error, and passes over
 * Qt's own options so Qt can read them. Files keep their given order. The first help, version or
 * unknown option ends the parse at once.
 */
#include "app/CommandLine.h"

#include "base/Version.h"

#include <algorithm>
#include <cstring>

namespace {

// Qt's options that take a value, and those that take none (QApplication
// and QGuiApplication read and remove them).
const char* const kQtOptionsWithValue[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                           "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-style",
                                           "-stylesheet", "-display", "-geometry", "-title", "-name",
                                           "-session", "-widgetcount", "-qmljsdebugger"};
const char* const kQtFlags[] = {"-reverse", "-nograb", "-dograb", "-sync", "-widgetcount", "-testability"};

bool isQtOptionWithValue(const std::string& arg)
{
    for (const char* option : kQtOptionsWithValue)
        if (arg == option || arg == std::string("-") + option)
            return true;
    return false;
}

bool isQtFlag(const std::string& arg)
{
    for (const char* option : kQtFlags)
        if (arg == option || arg == std::string("-") + option)
            return true;
    // "-style=fusion" and the like.
    for (const char* option : kQtOptionsWithValue)
        if (arg.rfind(std::string(option) + "=", 0) == 0 || arg.rfind(std::string("-") + option + "=", 0) == 0)
            return true;
    return false;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    bool filesOnly = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument and a lone "-" count as file names, not options.
        if (filesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            line.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            filesOnly = true;
        } else if (arg == "--help" || arg == "-h") {
            line.action = CommandLine::Action::Help;
            // Returning here ignores the later arguments, so "--help --bogus" asks for help rather
            // than failing.
            return line;
        } else if (arg == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (isQtOptionWithValue(arg)) {
            // If the option is the last argument, i reaches args.size() and the loop simply ends
            // without a value.
            ++i;  // Qt's, with its value
        } else if (!isQtFlag(arg)) {
            // The files gathered so far stay in the result, but the action tells the caller not to
            // run.
            line.action = CommandLine::Action::Error;
            line.error = "unknown option '" + arg + "'";
            return line;
        }
    }
    return line;
}

std::string UsageText()
{
    return "Usage: plexo [--help | --version] [--] [FILE]...\n"
           "\n"
           "Starts the Plexo workbench. Each FILE (OFF, OBJ or PLY) is opened as\n"
           "File > Open Tri-Mesh would open it, in the order given; a name with another\n"
           "suffix stops the loading there. Use \"--\" before files whose names begin\n"
           "with '-'.\n"
           "\n"
           "  -h, --help     print this help and exit\n"
           "      --version  print the version and exit\n"
           "\n"
           "Qt's own options (-platform, -style, ...) are accepted too. The same\n"
           "commands run without a window in plexo-batch (see plexo-batch --help).\n";
}

std::string VersionText()
{
    return std::string("plexo ") + Plexo::Version() + "\n";
}
