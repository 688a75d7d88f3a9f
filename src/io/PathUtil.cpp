/*
 * Splits paths at the last '/' or '\' and at the last dot of the file name, and maps a suffix to a
 * format code regardless of case.
 */
#include "io/PathUtil.h"

#include <cctype>

namespace IO {

namespace {
std::size_t lastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}
}  // namespace

PathParts SplitPath(const std::string& path)
{
    PathParts parts;
    const std::size_t sep = lastSeparator(path);
    // For example, "a/b.c.txt" gives folder "a/", name "b.c" and extension ".txt".
    const std::size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
    parts.folder = path.substr(0, nameStart);
    const std::string fileName = path.substr(nameStart);
    // Only the file name is searched for the dot, so "a.b/c" has no extension, and "x/.rc" gives
    // an empty name with extension ".rc".
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) {
        parts.name = fileName;
    } else {
        parts.name = fileName.substr(0, dot);
        parts.extension = fileName.substr(dot);
    }
    return parts;
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t sep = lastSeparator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string SuffixOf(const std::string& path)
{
    const std::string fileName = FileNameOf(path);
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
}

int FormatCodeForSuffix(const std::string& suffix)
{
    std::string lower = suffix;
    // The unsigned char cast keeps tolower defined for bytes above 127.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "obj") return 1;
    if (lower == "ply") return 2;
    if (lower == "off") return 3;
    return 0;
}

std::string DropLastChars(const std::string& path, std::size_t count)
{
    // For example, DropLastChars("mesh.off", 4) gives "mesh".
    return count >= path.size() ? std::string() : path.substr(0, path.size() - count);
}

}  // namespace IO
