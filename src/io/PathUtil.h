#pragma once
// Path splitting and the suffix rule. Both '/' and '\' are accepted as folder
// separators, so paths written on either platform split the same way; paths
// this program builds use the platform's own separator.

#include <string>

namespace IO {

#ifdef _WIN32
constexpr char kNativeSeparator = '\\';
#else
constexpr char kNativeSeparator = '/';
#endif

struct PathParts {
    std::string folder;     // up to and including the last separator ("" if none)
    std::string name;       // file name without folder and extension
    std::string extension;  // from the last dot of the file name on, dot included
};

PathParts SplitPath(const std::string& path);

// The file-name part of `path` (folder removed, extension kept).
std::string FileNameOf(const std::string& path);

// Text after the last dot of the file name, "" when it has no dot.
std::string SuffixOf(const std::string& path);

// Format code for a suffix, in any case ("obj", "OBJ", "Obj"): obj 1, ply 2,
// off 3; 0 for anything else.
int FormatCodeForSuffix(const std::string& suffix);

// `path` without its last `count` characters (the whole path when shorter).
std::string DropLastChars(const std::string& path, std::size_t count);

}  // namespace IO
