#include "batch/BatchCommand.h"

#include <cstdlib>

bool StepOptions::flag(const std::string& name) const
{
    return value(name) == "1";
}

const std::string& StepOptions::value(const std::string& name) const
{
    static const std::string none;
    const auto it = m_values.find(name);
    return it == m_values.end() ? none : it->second;
}

int StepOptions::intValue(const std::string& name) const
{
    // Reads like a line edit's toInt(): text that is not a number gives 0.
    const std::string& text = value(name);
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    return (end && *end == '\0' && !text.empty()) ? static_cast<int>(v) : 0;
}
