/*
 * Builds option specs whose defaults are stored as text: flags as "1" or "0", integers in decimal.
 */
#include "batch/OptionSpecs.h"

OptionSpec FlagOption(const std::string& name, bool defaultOn, const std::string& help)
{
    return {name, OptionSpec::Kind::Flag, defaultOn ? "1" : "0", {}, help};
}

OptionSpec IntOption(const std::string& name, int defaultValue, const std::string& help)
{
    return {name, OptionSpec::Kind::Value, std::to_string(defaultValue), {}, help};
}
