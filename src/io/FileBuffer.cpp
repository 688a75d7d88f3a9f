#include "io/FileBuffer.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace IO {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

bool ReadWholeFile(const char* path, std::string& contents)
{
    contents.clear();
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file)
        return false;
    // Only regular files have a size to trust; a folder opens but cannot be
    // read, and other kinds (pipes) are read block by block.
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    std::size_t used = 0;
    std::size_t capacity = 1 << 16;
    if (S_ISREG(info.st_mode) && info.st_size > 0)
        capacity = static_cast<std::size_t>(info.st_size) + 1;
    contents.resize(capacity);
    for (;;) {
        const std::size_t got = std::fread(&contents[used], 1, contents.size() - used, file.get());
        used += got;
        if (used < contents.size()) {
            if (std::ferror(file.get())) {
                contents.clear();
                return false;
            }
            break;  // end of file
        }
        contents.resize(contents.size() * 2);
    }
    contents.resize(used);
    return true;
}

}  // namespace IO
