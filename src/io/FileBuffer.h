#pragma once
// Whole-file reading for the model readers: one read into memory, so parsing
// runs over a contiguous buffer instead of through stdio calls.

#include <string>

namespace IO {

// Reads the file at `path` (binary mode) into `contents`. Returns false, with
// `contents` empty, when the file cannot be opened or read: a folder, a
// device, a named pipe or anything else that is not a regular file (refused
// without waiting, see OpenForReading.h), or a file larger than the memory
// available. No message is printed: each reader words its own,
// with the reason put in `why` when given ("No such file or directory",
// "not a regular file", ...).
bool ReadWholeFile(const char* path, std::string& contents, std::string* why = nullptr);

// A text whose only line ends are CR (old Mac files) gets LF line ends, so
// that lines and line numbers come out as the author saw them. Returns
// whether it changed anything.
bool NormaliseCrOnlyLineEnds(std::string& text);

}  // namespace IO
