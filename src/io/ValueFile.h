#pragma once
// Reading lists of floating-point values from text files (per-triangle or
// per-vertex feature values and the like) with a bound on what is read, so
// that an endless or huge file (a device, a pipe, a sparse file) costs at
// most what a valid file for the caller could hold.

#include <cstddef>
#include <string>
#include <vector>

namespace IO {

enum class ValueFileStatus {
    Complete,     // read to the end of the file, or to the first non-number
    TooMany,      // stopped after maxValues + 1 values
    TooLong,      // stopped after the byte bound with the file not yet ended
    CannotOpen,   // the file could not be opened or is not read (OpenErrorReason says why)
};

// Reads numbers as "%f" does, one after the other, until the end of the file
// or the first text that does not start a number ("1.5abc" gives 1.5 and
// ends the list). Appends them to `values`. Stops after maxValues + 1 values,
// so a caller comparing the count with what it expects still sees "too
// many", and after 64 bytes per allowed value (plus 64 KiB), which no valid
// file of maxValues values reaches.
ValueFileStatus ReadFloatValues(const std::string& path, std::vector<float>& values, std::size_t maxValues);

// Reads every number of a file that belongs to a model of `expectedValues`
// values (one per triangle or vertex), however many it holds, as long as the
// file is no larger than such a file can validly be (the byte bound above);
// the caller compares the count. Never TooMany.
ValueFileStatus ReadAllFloatValues(const std::string& path, std::vector<float>& values, std::size_t expectedValues);

// Why the file could not be opened, as the operating system says it
// ("No such file or directory", "Is a directory", ...), or why it is not
// read (a named pipe or a terminal, which may never end: see
// OpenForReading.h). Never waits.
std::string OpenErrorReason(const std::string& path);

}  // namespace IO
