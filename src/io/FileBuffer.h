#pragma once
// Whole-file reading for the model readers: one read into memory, so parsing
// runs over a contiguous buffer instead of through stdio calls.

#include <string>

namespace IO {

// Reads the file at `path` (binary mode) into `contents`. Returns false, with
// `contents` empty, when the file cannot be opened or read: a folder, a
// device or anything else that is not a regular file, or a file larger than
// the memory available. No message is printed: each reader words its own.
bool ReadWholeFile(const char* path, std::string& contents);

}  // namespace IO
