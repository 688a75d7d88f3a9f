#include "FuzzFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {

namespace {
// Made on first use and removed when the process ends normally.
struct ScratchFolder {
    std::string path;
    ScratchFolder()
    {
        // Memory-backed when the system has it: every input is written once,
        // and a disk-backed folder would make the fuzzers wait on I/O.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                           : std::filesystem::temp_directory_path();
        std::string pattern = (base / "plexo-fuzz-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) {
            path = made;
        } else {
            pattern = (std::filesystem::temp_directory_path() / "plexo-fuzz-XXXXXX").string();
            if (char* fallback = mkdtemp(pattern.data()))
                path = fallback;
        }
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::string& Folder()
{
    static ScratchFolder folder;
    return folder.path;
}
}  // namespace

std::string ScratchPath(const char* name)
{
    return Folder() + "/" + name;
}

std::string WriteScratch(const char* name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = ScratchPath(name);
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

}  // namespace fuzz
