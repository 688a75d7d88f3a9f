#include "io/FileBuffer.h"

#include "io/OpenForReading.h"

#include <sys/stat.h>

#include <cstdio>
#include <new>

namespace IO {

bool ReadWholeFile(const char* path, std::string& contents, std::string* why)
{
    contents.clear();
    auto fail = [&](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    // Only regular files are models: a folder opens but cannot be read, and
    // a device such as /dev/zero or a pipe would never end.
    std::string reason;
    const FilePtr file = OpenForReading(path, ReadableKinds::RegularFiles, reason);
    if (!file)
        return fail(reason.c_str());
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0)
        return fail("cannot be read");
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
