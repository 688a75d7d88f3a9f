#pragma once
// The texts of an option's enum values, in the order a combo box lists them.
// One table per enum serves the panel (its combo box items and initial
// item), the batch tool (its allowed values, default and parsing) and the
// console lines that name the choice.

#include <string>
#include <utility>
#include <vector>

template <class E>
using EnumTexts = std::vector<std::pair<E, std::string>>;

// The text of `value` ("" when the table lacks it).
template <class E>
const std::string& TextOf(const EnumTexts<E>& table, E value)
{
    static const std::string none;
    for (const auto& entry : table)
        if (entry.first == value)
            return entry.second;
    return none;
}

// The value whose text is exactly `text`; `fallback` for any other text.
template <class E>
E ValueOf(const EnumTexts<E>& table, const std::string& text, E fallback)
{
    for (const auto& entry : table)
        if (entry.second == text)
            return entry.first;
    return fallback;
}

// The texts in table order.
template <class E>
std::vector<std::string> TextsOf(const EnumTexts<E>& table)
{
    std::vector<std::string> texts;
    for (const auto& entry : table)
        texts.push_back(entry.second);
    return texts;
}
