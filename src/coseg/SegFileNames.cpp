/*
 * Builds the companion file names used by the segmentation commands by string operations on the
 * name after the last '/' or '\\'. It also checks whether a path names something on disk.
 * lastSeparator and nameStart split folder from name. replaceTxtMatches and replaceAll do the
 * substitutions behind SwapTxt, HasTxtMatch, SwapTxtOrSeg and LearningLabelPath.
 */
#include "coseg/SegFileNames.h"

#include "io/PathUtil.h"

#include <filesystem>

namespace SegNames {

namespace {

std::size_t lastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

std::size_t nameStart(const std::string& path)
{
    const std::size_t sep = lastSeparator(path);
    // "a/b.txt" has its separator at 1, so the name starts at 2; a bare name starts at 0.
    return sep == std::string::npos ? 0 : sep + 1;
}

// Every non-overlapping match of "<any char>txt" in `text`, left to right,
// replaced by `replacement`.
std::string replaceTxtMatches(const std::string& text, const std::string& replacement, bool* matched)
{
    std::string out;
    std::size_t i = 0;
    bool any = false;
    while (i < text.size()) {
        // Any character except a newline may precede "txt". "ab.txt" with replacement "_x" becomes
        // "ab_x". A match consumes all four characters, so matches never overlap.
        if (i + 4 <= text.size() && text.compare(i + 1, 3, "txt") == 0 && text[i] != '\n') {
            out += replacement;
            i += 4;
            any = true;
        } else {
            out += text[i++];
        }
    }
    if (matched)
        *matched = any;
    return out;
}

std::string replaceAll(const std::string& text, const std::string& what, const std::string& with)
{
    std::string out;
    std::size_t from = 0, at;
    while ((at = text.find(what, from)) != std::string::npos) {
        out.append(text, from, at - from);
        out += with;
        from = at + what.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

}  // namespace

ChosenFile SplitChosenFile(const std::string& path)
{
    ChosenFile parts;
    const std::size_t sep = lastSeparator(path);
    if (sep == std::string::npos) {
        parts.tail = path;
    } else {
        parts.folder = path.substr(0, sep);
        // The tail keeps the separator, so folder + modelStem + ".obj" rebuilds a full path.
        // "/set/chair3_50_seg.txt" gives folder "/set", modelStem "/chair3", patchStem
        // "/chair3_50".
        parts.tail = path.substr(sep);
    }
    const std::size_t first = parts.tail.find('_');
    parts.modelStem = parts.tail.substr(0, first);
    // Without a first "_", npos carries through and patchStem becomes the whole tail.
    const std::size_t second = first == std::string::npos ? first : parts.tail.find('_', first + 1);
    parts.patchStem = parts.tail.substr(0, second);
    return parts;
}

std::string SwapTxt(const std::string& path, const std::string& replacement)
{
    const std::size_t start = nameStart(path);
    return path.substr(0, start) + replaceTxtMatches(path.substr(start), replacement, nullptr);
}

bool HasTxtMatch(const std::string& path)
{
    bool matched = false;
    replaceTxtMatches(path.substr(nameStart(path)), "", &matched);
    return matched;
}

std::string SwapTxtOrSeg(const std::string& path, const std::string& kind)
{
    if (HasTxtMatch(path))
        return SwapTxt(path, "." + kind);
    const std::size_t start = nameStart(path);
    // The search runs over the whole path; a "seg" found only in the folder part gives "".
    const std::size_t seg = path.rfind("seg");
    if (seg == std::string::npos || seg < start)
        return std::string();
    return path.substr(0, seg) + kind + path.substr(seg + 3);
}

std::string TriSegModelPath(const std::string& segPath)
{
    const std::size_t sep = lastSeparator(segPath);
    // A path without a separator uses the current folder ".".
    const std::string folder = sep == std::string::npos ? std::string(".") : segPath.substr(0, sep);
    std::string stem = segPath.substr(nameStart(segPath));
    // "dir/chair3_seg.v2.txt" becomes "chair3_seg", then "chair3", giving dir, the separator and
    // "chair3.obj".
    stem = stem.substr(0, stem.find('.'));
    stem = stem.substr(0, stem.find('_'));
    return folder + IO::kNativeSeparator + stem + ".obj";
}

std::string OffInsteadOfObj(const std::string& objPath)
{
    const std::string obj = ".obj";
    // The comparison is case-sensitive: "a.OBJ" comes back unchanged.
    if (objPath.size() >= obj.size() && objPath.compare(objPath.size() - obj.size(), obj.size(), obj) == 0)
        return objPath.substr(0, objPath.size() - obj.size()) + ".off";
    return objPath;
}

std::string LearningLabelPath(const std::string& modelPath)
{
    const std::size_t start = nameStart(modelPath);
    const std::string folder = modelPath.substr(0, start);
    const std::string name = modelPath.substr(start);
    // Every occurrence is replaced, not just a final suffix: "a.obj" gives "a_labels.txt".
    if (name.find(".obj") != std::string::npos)
        return folder + replaceAll(name, ".obj", "_labels.txt");
    if (name.find(".off") != std::string::npos)
        return folder + replaceAll(name, ".off", "_labels.txt");
    return folder + IO::SplitPath(name).name + "_labels.txt";
}

std::string ModelNamesPath(const std::string& modelPath)
{
    const std::size_t sep = lastSeparator(modelPath);
    if (sep == std::string::npos)
        return "modelnames.txt";
    return modelPath.substr(0, sep) + IO::kNativeSeparator + "modelnames.txt";
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // When status succeeds, only a regular file counts; a folder gives false.
    if (!ec)
        return std::filesystem::is_regular_file(status);
    // Something is there that cannot be looked at (a symbolic link loop, a
    // folder the user may not enter): the load then says what, instead of
    // a companion file being tried or "No such file or directory".
    return ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory;
}

}  // namespace SegNames
