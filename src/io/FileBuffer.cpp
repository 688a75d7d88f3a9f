#include "io/FileBuffer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace IO {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

bool ReadWholeFile(const char* path, std::string& contents, std::string* why)
{
    contents.clear();
    auto fail = [&](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file)
        return fail(errno ? std::strerror(errno) : "cannot be opened");
    // Only regular files are models: a folder opens but cannot be read, and
    // a device such as /dev/zero would never end.
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0)
        return fail(std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        return fail("is a folder");
    if (!S_ISREG(info.st_mode))
        return fail("not a regular file");
    try {
        // One extra byte, so that a file grown since fstat is noticed.
        std::size_t used = 0;
        contents.resize(static_cast<std::size_t>(info.st_size) + 1);
        for (;;) {
            const std::size_t got = std::fread(&contents[used], 1, contents.size() - used, file.get());
            used += got;
            if (used < contents.size()) {
                if (std::ferror(file.get())) {
                    contents.clear();
                    return fail("read error");
                }
                break;  // end of file
            }
            contents.resize(contents.size() * 2);
        }
        contents.resize(used);
    } catch (const std::bad_alloc&) {
        // A file larger than the memory available is reported as unreadable.
        contents.clear();
        contents.shrink_to_fit();
        return fail("not enough memory to read it");
    }
    return true;
}

bool NormaliseCrOnlyLineEnds(std::string& text)
{
    if (text.find('\n') != std::string::npos || text.find('\r') == std::string::npos)
        return false;
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    return true;
}

}  // namespace IO
