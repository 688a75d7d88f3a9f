#pragma once
// Reading the plain-text label files (over-segmentations, patch and triangle
// segmentations): whitespace-separated numbers until the end of the file,
// line breaks not significant. The file is read with a bound derived from
// the number of values it can validly hold (see BoundedRead.h), and every
// value keeps its line number so that callers can say where a bad one is.

#include <cstddef>
#include <string>
#include <vector>

namespace LabelFile {

enum class NumberForm {
    Integer,         // "%d": a whole number in int range
    TruncatedFloat,  // "%f", truncated toward zero ("2.9" -> 2, "-0.5" -> 0)
};

struct Values {
    std::vector<int> values;
    std::vector<int> lines;  // line (from 1) of each value
    // Reading stops at the first token that is not a number of the form in
    // int range (a token like "7x" gives 7 and stops there too). stopLine is
    // that token's line, 0 when the file was read to its end.
    int stopLine = 0;
    std::string stopToken;
};

// Reads the numbers of `path`, a file that validly holds at most
// `maxValues` values. Returns false, with `why` the reason, when the file
// cannot be opened or read or is larger than such a file can be.
bool ReadValues(const std::string& path, NumberForm form, std::size_t maxValues, Values& out, std::string& why);

// "line 7: "abc" is not a number", for a file whose reading stopped early;
// "" otherwise.
std::string StopReason(const Values& read);

}  // namespace LabelFile
