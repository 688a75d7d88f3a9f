#pragma once
// Reading and writing the plain-text label files: whitespace-separated
// numbers, one value per line when written.

#include <string>
#include <vector>

namespace LabelFile {

// Reads integers until the end of the file, or up to the first token that
// does not start with an integer in int range (a token like "7x" gives 7 and
// ends the list). Returns false when the file cannot be opened.
bool ReadInts(const std::string& path, std::vector<int>& values);

// Reads numbers as floating point and truncates each toward zero ("2.9"
// gives 2, "-0.5" gives 0). Stops like ReadInts at the first token that is
// not a finite number in int range.
bool ReadTruncatedFloats(const std::string& path, std::vector<int>& values);

// Writes one "%d\n" line per value. Returns false when the file cannot be
// created or fully written.
bool WriteInts(const std::string& path, const std::vector<int>& values);

// The console line for a file that could not be written.
void PrintWriteError(const std::string& path);

}  // namespace LabelFile
