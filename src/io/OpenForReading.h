#pragma once
// Opening a file for reading without ever waiting: every reader of the
// program opens its input through here. The file is opened non-blocking and
// its type checked before anything is read, so a named pipe (FIFO) or a
// terminal given as an input is refused at once instead of hanging the
// command until some other program writes to it.
//
// In:  a path and which kinds of file the caller can read.
// Out: an open stdio stream in binary mode (blocking again for reading), or
//      null with `why` saying why: the system's reason ("No such file or
//      directory", "Permission denied", "Too many levels of symbolic links",
//      ...) or one of "is a folder", "is a named pipe (FIFO) ...",
//      "is a terminal ...", "not a regular file".

#include <cstdio>
#include <memory>
#include <string>

namespace IO {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

enum class ReadableKinds {
    RegularFiles,            // models: a file whose size is known
    RegularFilesAndDevices,  // bounded readers also take /dev/zero and the like
};

FilePtr OpenForReading(const std::string& path, ReadableKinds kinds, std::string& why);

// The reason OpenForReading gives for a named pipe (also used by writers).
extern const char* const kFifoReason;

}  // namespace IO
