#include "io/OpenForReading.h"

#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace IO {

const char* const kFifoReason = "is a named pipe (FIFO), which may never end; not used";

FilePtr OpenForReading(const std::string& path, ReadableKinds kinds, std::string& why)
{
    why.clear();
#ifndef _WIN32
    // Non-blocking, so that opening a FIFO without a writer returns at once;
    // the type is then checked on the open descriptor (no race with a file
    // replaced between a check and the open).
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    auto refuse = [&](const char* reason) {
        ::close(fd);
        why = reason;
        return nullptr;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return refuse(std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        return refuse("is a folder");
    if (S_ISFIFO(info.st_mode))
        return refuse(kFifoReason);
    if (!S_ISREG(info.st_mode)) {
        if (kinds == ReadableKinds::RegularFiles || !S_ISCHR(info.st_mode))
            return refuse("not a regular file");
        if (::isatty(fd))
            return refuse("is a terminal, which may never end; not used");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return refuse(std::strerror(errno));
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file)
        return refuse(std::strerror(errno));
    return FilePtr(file);
#else
    (void)kinds;
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        why = errno ? std::strerror(errno) : "cannot be opened";
    return FilePtr(file);
#endif
}

}  // namespace IO
