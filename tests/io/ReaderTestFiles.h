#pragma once
// Scratch files for the reader tests: a fresh folder per test, removed with
// its contents afterwards, and helpers to write text or bytes into it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace readertest {

class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "plexo-readers-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data()))
            m_path = made;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Writes `contents` (bytes as given) to `name` inside the folder and
    // returns its path.
    std::string Write(const std::string& name, const std::string& contents) const
    {
        const std::string path = (m_path / name).string();
        std::ofstream out(path, std::ios::binary);
        out << contents;
        return path;
    }
    std::string Path(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline std::string DataFile(const std::string& relative)
{
    return std::string(PLEXO_TEST_DATA_DIR) + "/" + relative;
}

}  // namespace readertest
