#pragma once
// Reading and writing the plain-text label files for CCoSeg: whitespace-
// separated numbers, read with a bound (io/LabelFileRead.h), written one
// value per line through a temporary file.

#include "io/LabelFileRead.h"

#include <string>
#include <vector>

namespace LabelFile {

// The largest label or patch index a file may carry for a model of
// `triangles` triangles: tables are sized by it, so it must stay
// reasonable, yet a label need not be below the triangle count (ids of
// ground-truth parts are often not contiguous).
int LargestAllowedLabel(int triangles);

// Writes one "%d\n" line per value. Returns false when the file cannot be
// created or fully written; the old file, if any, is then unchanged.
bool WriteInts(const std::string& path, const std::vector<int>& values);

// The console line for a file that could not be written.
void PrintWriteError(const std::string& path);

// "  $$ ERROR: <path>: <reason>\n" on the console.
void PrintFileProblem(const std::string& path, const std::string& reason);

// Why `read` does not fit `expected` values of `what` ("triangles",
// "patches"): where reading stopped, or "12 values for 14 triangles".
// "" when the count matches.
std::string CountProblem(const Values& read, int expected, const char* what);

}  // namespace LabelFile
