#pragma once
// Reading the plain-text label files (over-segmentations, patch and triangle
// segmentations): whitespace-separated numbers until the end of the file,
// line breaks not significant. Every label file of the program is read here,
// so every one takes and refuses the same numbers. The file is read with a bound derived from
// the number of values it can validly hold (see BoundedRead.h), and every
// value keeps its line number so that callers can say where a bad one is.

#include <cstddef>
#include <string>
#include <vector>

namespace LabelFile {

enum class NumberForm {
    Integer,         // "%d": a whole number in int range, written as one ("0.5", "0x1", "7x" are not)
    TruncatedFloat,  // "%f", truncated toward zero ("2.9" -> 2, "-0.5" -> 0); decimal only ("0x1" is not)
};

struct Values {
    std::vector<int> values;
    std::vector<int> lines;  // line (from 1) of each value
    // Reading stops at the first token that is not a number of the form in
    // int range; that token gives no value. stopLine is its line, 0 when the
    // file was read to its end; stopWhy says what is wrong with it ("is not
    // a number", "is not an integer", "is out of range").
    int stopLine = 0;
    std::string stopToken;
    std::string stopWhy;
};

// Reads the numbers of `path`, a file that validly holds at most
// `maxValues` values. Returns false, with `why` the reason, when the file
// cannot be opened or read or is larger than such a file can be.
bool ReadValues(const std::string& path, NumberForm form, std::size_t maxValues, Values& out, std::string& why);

// "line 7: "abc" is not a number" (or "... is out of range", "... is not an
// integer"), for a file whose reading stopped early; "" otherwise.
std::string StopReason(const Values& read);

}  // namespace LabelFile
