/*
 * Turns the batch tool's arguments into steps and runs them on one Workbench. RunBatchTool handles
 * --help, --version and --jobs first. Otherwise ParseBatchSteps splits the words at ":" into
 * groups. parseStep looks each group's command up, fills in option defaults, applies "--" options
 * and collects files, and checkArity then checks the file count. RunBatchSteps runs the steps in
 * order on the same Workbench, so each step sees what earlier ones left, and folds their results
 * into an exit status.
 */
#include "batch/BatchRunner.h"

#include "base/Console.h"
#include "base/Progress.h"
#include "base/Version.h"
#include "batch/ParallelRunner.h"

#include <algorithm>
#include <exception>
#include <iostream>

namespace {

// The first command with a matching name wins. The returned pointer refers into the list
// AllBatchCommands returns, and ParsedStep keeps it.
const BatchCommand* findCommand(const std::string& name)
{
    for (const BatchCommand& command : AllBatchCommands())
        if (command.name == name)
            return &command;
    return nullptr;
}

const OptionSpec* findOption(const BatchCommand& command, const std::string& name)
{
    for (const OptionSpec& option : command.options)
        if (option.name == name)
            return &option;
    return nullptr;
}

// Applies one "--name[=value]" word to `step`.
bool parseOption(const std::string& word, ParsedStep& step, std::string& error)
{
    const BatchCommand& command = *step.command;
    // parseStep passes only words longer than "--", so `body` is never empty. For example,
    // "--mode=fast" gives name "mode" and value "fast". "--smooth" gives name "smooth" with no
    // value, because substr(0, npos) keeps the whole body.
    const std::string body = word.substr(2);
    const std::size_t eq = body.find('=');
    const std::string name = body.substr(0, eq);
    const bool hasValue = eq != std::string::npos;

    if (const OptionSpec* option = findOption(command, name)) {
        if (option->kind == OptionSpec::Kind::Flag) {
            if (hasValue) {
                error = "option --" + name + " of '" + command.name + "' takes no value";
                return false;
            }
            // set overwrites, so when an option is given twice the later word wins.
            step.options.set(name, "1");
            return true;
        }
        if (!hasValue) {
            error = "option --" + name + " of '" + command.name + "' needs a value (--" + name + "=VALUE)";
            return false;
        }
        const std::string value = body.substr(eq + 1);
        const auto& allowed = option->allowedValues;
        // Items are compared exactly, with case. A free-text option also accepts an empty value
        // ("--name=").
        if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
            error = "value '" + value + "' of option --" + name + " of '" + command.name +
                    "' is not one of its items";
            return false;
        }
        step.options.set(name, value);
        return true;
    }
    // The "no-" form is tried only after the exact name is not found, so a declared option named
    // "no-x" matches first. "--no-x" for a Value option ends in the unknown-option error.
    if (!hasValue && name.rfind("no-", 0) == 0) {
        const OptionSpec* option = findOption(command, name.substr(3));
        if (option && option->kind == OptionSpec::Kind::Flag) {
            step.options.set(option->name, "0");
            return true;
        }
    }
    error = "unknown option --" + name + " for command '" + command.name + "'";
    return false;
}

bool checkArity(const ParsedStep& step, std::string& error)
{
    const BatchCommand& command = *step.command;
    // Counts only file words; the messages quote the first file that is too many.
    const std::size_t n = step.files.size();
    switch (command.arity) {
    case FileArity::None:
        if (n != 0) {
            error = "command '" + command.name + "' takes no file argument (got '" + step.files[0] + "')";
            return false;
        }
        return true;
    case FileArity::One:
        if (n == 0) {
            error = "command '" + command.name + "' is missing its required file argument " + command.filesHelp;
            return false;
        }
        if (n > 1) {
            error = "command '" + command.name + "' takes one file argument; extra: '" + step.files[1] + "'";
            return false;
        }
        return true;
    case FileArity::OneOrMore:
        if (n == 0) {
            error = "command '" + command.name + "' is missing its required file argument " + command.filesHelp;
            return false;
        }
        return true;
    case FileArity::Any:
        return true;
    }
    return true;
}

bool parseStep(const std::vector<std::string>& words, ParsedStep& step, std::string& error)
{
    const std::string& name = words.front();
    step.command = findCommand(name);
    if (!step.command) {
        error = "unknown command '" + name + "' (see plexo-batch --help)";
        return false;
    }
    // Defaults are set before any word is read, so every declared option has a value even when the
    // command line leaves it out.
    for (const OptionSpec& option : step.command->options)
        step.options.set(option.name, option.defaultValue);
    bool filesOnly = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        // After "--" every later word is a file, even one starting with "--". An empty word is
        // still rejected there.
        if (!filesOnly && word == "--") {
            filesOnly = true;
        } else if (!filesOnly && word.size() > 2 && word.compare(0, 2, "--") == 0) {
            if (!parseOption(word, step, error))
                return false;
        } else if (word.empty()) {
            // A dialog never returns an empty name; on a command line it is a slip.
            error = "empty file name given to command '" + name + "'";
            return false;
        } else {
            step.files.push_back(word);
        }
    }
    return checkArity(step, error);
}

}  // namespace

bool ParseBatchSteps(const std::vector<std::string>& args, std::vector<ParsedStep>& steps,
                     std::string& error)
{
    steps.clear();
    // Starts with one empty group, so arguments without ":" form a single step. For example,
    // "open-tri-mesh m.ply : feature-align" gives two groups. "a : : b" gives an empty middle
    // group and fails, and no arguments at all give "no step given".
    std::vector<std::vector<std::string>> groups(1);
    for (const std::string& arg : args) {
        if (arg == ":")
            groups.emplace_back();
        else
            groups.back().push_back(arg);
    }
    for (const auto& words : groups) {
        if (words.empty()) {
            error = args.empty() ? "no step given (see plexo-batch --help)"
                                 : "empty step: a ':' with no command before or after it";
            return false;
        }
        ParsedStep step;
        // Parsing stops at the first bad step, with `error` naming it.
        if (!parseStep(words, step, error))
            return false;
        steps.push_back(std::move(step));
    }
    return true;
}

int RunBatchSteps(Workbench& wb, const std::vector<ParsedStep>& steps, std::ostream& err)
{
    int status = kBatchOk;
    for (const ParsedStep& step : steps) {
        CommandResult result;
        // No exception may end the run: the step is reported as failed and
        // the next one runs.
        try {
            result = step.command->run(wb, step.options, step.files);
        } catch (const Progress::Cancelled&) {
            // A command without steps of its own (a load, say) stopped: what
            // it was loading was not added.
            Console::SayF("  $$ Cancelled: %s stopped.\n", step.command->name.c_str());
            result.cancelled = true;
        } catch (const std::exception& e) {
            std::cout << "  $$ ERROR: " << step.command->name << " stopped: " << e.what() << "\n";
            result.fail(std::string("stopped by an unexpected error: ") + e.what());
        } catch (...) {
            std::cout << "  $$ ERROR: " << step.command->name << " stopped by an unexpected error\n";
            result.fail("stopped by an unexpected error");
        }
        std::cout.flush();
        // The listener is asked as well, so a step that finished although stopping was requested
        // still ends the run. kBatchInterrupted is returned at once, overriding any earlier
        // failure.
        if (result.cancelled || Progress::CancelRequested()) {
            err << "plexo-batch: interrupted during " << step.command->name << "; later steps were not run\n";
            err.flush();
            return kBatchInterrupted;
        }
        // A failed step does not stop the run; once set, kBatchStepFailed stays the final status.
        if (!result.ok) {
            status = kBatchStepFailed;
            err << "plexo-batch: " << step.command->name << ": " << result.note << '\n';
            err.flush();
        }
    }
    return status;
}

void PrintBatchHelp(std::ostream& out)
{
    out << "Usage: plexo-batch STEP [: STEP]...\n"
           "       plexo-batch --jobs N LIST-STEP [: PER-MODEL-STEP]...\n"
           "       STEP = COMMAND [--OPTION[=VALUE]]... [FILE]...\n\n"
           "Runs workbench commands in order on one model list, as one GUI session would,\n"
           "printing the same console text. Options stand for the panel's widgets (a check\n"
           "box is --name / --no-name, a line edit or combo box --name=VALUE); files stand\n"
           "for what the command's file dialog would return.\n"
           "Exit status: 0 all steps succeeded, 1 a step reported an error, 2 usage error,\n"
           "130 interrupted (Ctrl+C stops the running step at its next check; files\n"
           "already written stay whole, the model it worked on is unchanged).\n"
           "On a terminal, standard error shows the progress of long steps on one line.\n"
           "With --jobs N each model of the first step's files runs the steps on its own, in\n"
           "its own process, N at a time; the files are those of one run over all models and\n"
           "each model's console output is shown whole, in model order.\n"
           "plexo-batch --version prints the version.\n\n"
           "Commands:\n";
    // Commands are listed in AllBatchCommands order. A flag's default reads "on" only when its
    // defaultValue is exactly "1".
    for (const BatchCommand& command : AllBatchCommands()) {
        out << "  " << command.name;
        if (!command.filesHelp.empty())
            out << ' ' << command.filesHelp;
        out << "\n      " << command.guiCommand << '\n';
        for (const OptionSpec& option : command.options) {
            out << "      --";
            if (option.kind == OptionSpec::Kind::Flag) {
                out << option.name << " | --no-" << option.name
                    << "  (default: " << (option.defaultValue == "1" ? "on" : "off") << ")";
            } else {
                out << option.name << "=VALUE  (default: " << option.defaultValue << ")";
                if (!option.allowedValues.empty()) {
                    out << "  one of:";
                    for (const std::string& v : option.allowedValues)
                        out << " \"" << v << '"';
                }
            }
            if (!option.help.empty())
                out << "\n          " << option.help;
            out << '\n';
        }
    }
}

int RunBatchTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // --help and --version count only as the sole argument. Otherwise a first word such as
    // "--help" is taken as a command name and reported as unknown.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        PrintBatchHelp(out);
        return kBatchOk;
    }
    if (args.size() == 1 && args[0] == "--version") {
        out << "plexo-batch " << Plexo::Version() << '\n';
        return kBatchOk;
    }
    // When HasJobsOption finds the option, the parallel runner handles all the arguments, and the
    // parsing below is skipped.
    if (HasJobsOption(args))
        return RunParallelBatchTool(args, out, err);
    std::vector<ParsedStep> steps;
    std::string error;
    if (!ParseBatchSteps(args, steps, error)) {
        err << "plexo-batch: " << error << '\n';
        return kBatchUsageError;
    }
    // The Workbench is made only after every step has parsed, so a usage error runs nothing.
    Workbench wb;
    return RunBatchSteps(wb, steps, err);
}
