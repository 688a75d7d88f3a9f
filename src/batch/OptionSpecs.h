#pragma once
// Option specs made from the typed defaults of a workbench options struct,
// so that a step's defaults and --help come from the struct's member
// initialisers and nowhere else:
//
//   const OverSegOptions defaults;
//   FlagOption("all", defaults.all, "...")
//   IntOption("patches", defaults.numPatches, "...")
//   ChoiceOption("boundary-option", BoundaryOptionTexts(), defaults.boundaryOption, "...")
//
// The step reads them back with StepOptions::flag, ::value (parsed by the
// workbench's parse function) and ::choice.

#include "batch/BatchCommand.h"
#include "workbench/EnumText.h"

#include <string>

// A check box: --name / --no-name.
OptionSpec FlagOption(const std::string& name, bool defaultOn, const std::string& help);
// A line edit holding a whole number: --name=VALUE.
OptionSpec IntOption(const std::string& name, int defaultValue, const std::string& help);
// A combo box: --name=TEXT, one of the table's texts.
template <class E>
OptionSpec ChoiceOption(const std::string& name, const EnumTexts<E>& texts, E defaultValue,
                        const std::string& help)
{
    return {name, OptionSpec::Kind::Value, TextOf(texts, defaultValue), TextsOf(texts), help};
}
