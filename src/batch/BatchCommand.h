#pragma once
// A batch step: one workbench command with the options that stand for the
// panel's widgets and the files that stand for what its dialog returns.
// Command groups (FileSteps.cpp, ...) each return their list; the registry
// (CommandRegistry.cpp) joins them.

#include "workbench/EnumText.h"
#include "workbench/Workbench.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// A check box is a flag (--name / --no-name); a line edit or combo box a
// value (--name=VALUE, the item's text as value).
struct OptionSpec {
    enum class Kind { Flag, Value };
    std::string name;
    Kind kind = Kind::Flag;
    std::string defaultValue;               // "1"/"0" for flags
    std::vector<std::string> allowedValues;  // combo box items; empty = free text
    std::string help;
};

enum class FileArity { None, One, OneOrMore, Any };

// The options of one step after parsing, defaults filled in.
class StepOptions {
public:
    bool flag(const std::string& name) const;
    const std::string& value(const std::string& name) const;
    int intValue(const std::string& name) const;  // for numeric line edits
    // A combo box's value: the table entry of its text (the parser has
    // checked it is one of them; the first entry otherwise).
    template <class E>
    E choice(const std::string& name, const EnumTexts<E>& texts) const
    {
        return ValueOf(texts, value(name), texts.front().first);
    }
    void set(const std::string& name, const std::string& value) { m_values[name] = value; }

private:
    std::map<std::string, std::string> m_values;
};

// Runs the command; returns what the workbench command reported.
using StepRunner = std::function<CommandResult(Workbench&, const StepOptions&,
                                               const std::vector<std::string>& files)>;

struct BatchCommand {
    std::string name;        // e.g. "open-tri-mesh"
    std::string guiCommand;  // e.g. "File > Open Tri-Mesh"
    std::vector<OptionSpec> options;
    FileArity arity = FileArity::None;
    std::string filesHelp;   // e.g. "FILE..."
    StepRunner run;
};

// Every command the batch tool knows, in help order.
const std::vector<BatchCommand>& AllBatchCommands();
