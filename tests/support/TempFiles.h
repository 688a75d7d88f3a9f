#pragma once
// Scratch folders and small text files for tests (header-only, no Qt).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "plexo-test-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data()))
            m_path = made;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `text` with every "{d}" replaced by `dir` (tables of batch arguments and
// messages name files in a scratch folder that way).
inline std::string inFolder(std::string text, const std::string& dir)
{
    for (std::size_t at; (at = text.find("{d}")) != std::string::npos;)
        text.replace(at, 3, dir);
    return text;
}

// A closed tetrahedron, consistently oriented, with the given offset so that
// several fixtures differ.
inline std::string tetrahedronOff(float offset = 0.0f)
{
    std::ostringstream s;
    s << "OFF\n4 4 6\n";
    s << offset + 0 << " " << 0 << " " << 0 << "\n";
    s << offset + 1 << " " << 0 << " " << 0 << "\n";
    s << offset + 0 << " " << 1 << " " << 0 << "\n";
    s << offset + 0 << " " << 0 << " " << 1 << "\n";
    s << "3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n";
    return s.str();
}

}  // namespace testsupport
