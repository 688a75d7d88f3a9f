#pragma once
// Option texts typed in Python: the workbench's own text tables, matched
// without regard to case ("concave&convex" and "Concave&Convex" alike).

#include "workbench/EnumText.h"

#include <pybind11/pybind11.h>

#include <cctype>
#include <string>

namespace PyOptions {

inline std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The value whose text matches; ValueError listing the texts otherwise.
template <class E>
E Choice(const EnumTexts<E>& table, const std::string& text, const std::string& what)
{
    std::string allowed;
    for (const auto& entry : table) {
        if (Upper(entry.second) == Upper(text))
            return entry.first;
        allowed += (allowed.empty() ? "\"" : ", \"") + entry.second + "\"";
    }
    throw pybind11::value_error(what + " must be one of " + allowed + " (got \"" + text + "\")");
}

}  // namespace PyOptions
