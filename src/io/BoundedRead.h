#pragma once
// Reading a text file whose valid size is known in advance (label,
// segmentation and value files: a few bytes per triangle of the model).
// At most `maxBytes` are ever read, so a device (/dev/zero, /dev/urandom),
// a huge or sparse file costs no more memory than a valid file would; such a
// file is refused with the reason. A named pipe or a terminal is refused
// before anything is read (see OpenForReading.h).

#include <cstddef>
#include <string>

namespace IO {

// Bytes a file of `values` whitespace-separated numbers may reasonably take:
// kBytesPerValue per value (a printf "%f" of a large value, a CR-LF and some
// blanks fit easily) plus a fixed allowance for comments and trailing space.
constexpr std::size_t kBytesPerValue = 64;
constexpr std::size_t kBytesAllowance = 1 << 16;
std::size_t ByteLimitForValues(std::size_t values);

// Reads the file at `path` into `text`, at most `maxBytes` bytes. Returns
// false, with `text` empty and `why` the reason, when the file cannot be
// opened (the system's reason: "No such file or directory", "Permission
// denied", "File name too long", ...), is a folder, a named pipe or a
// terminal, or holds more than
// `maxBytes` bytes ("larger than N bytes, more than it can validly hold").
bool ReadFileBounded(const std::string& path, std::size_t maxBytes, std::string& text, std::string& why);

}  // namespace IO
