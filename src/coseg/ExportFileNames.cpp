/*
 * Derives sibling paths from a given path by keeping its folder and putting a new file name after
 * it, some of them under an "original" subfolder. Only OriginalModelPath touches the file system,
 * to check which candidate files exist.
 */
#include "coseg/ExportFileNames.h"

#include "coseg/SegFileNames.h"
#include "geometry/GeoModel.h"
#include "io/PathUtil.h"

namespace ExportNames {

namespace {

// `path`'s folder followed by `name`.
std::string besideWithName(const std::string& path, const std::string& name)
{
    // name is appended directly to the folder part that SplitPath returns, so the folder keeps the
    // form it was given in.
    return IO::SplitPath(path).folder + name;
}

}  // namespace

std::string OriginalModelPath(const std::string& modelPath, const std::string& modelName, int& format)
{
    const std::string stem = besideWithName(modelPath, std::string("original") + IO::kNativeSeparator + modelName);
    // format is set before each check, so when neither file exists it is left at kFormatOff while
    // "" is returned.
    format = kFormatObj;
    if (SegNames::FileExists(stem + ".obj"))
        return stem + ".obj";
    format = kFormatOff;
    if (SegNames::FileExists(stem + ".off"))
        return stem + ".off";
    return "";
}

std::string MappedSegPath(const std::string& segPath)
{
    return besideWithName(segPath,
                          std::string("original") + IO::kNativeSeparator + IO::SplitPath(segPath).name + ".seg");
}

std::string RenderObjPath(const std::string& segPath)
{
    return besideWithName(segPath, "r_" + IO::SplitPath(segPath).name + ".obj");
}

std::string SwapPts(const std::string& ptsPath, const std::string& replacement)
{
    const std::string fileName = IO::FileNameOf(ptsPath);
    const std::string folder = ptsPath.substr(0, ptsPath.size() - fileName.size());
    std::string swapped;
    bool found = false;
    // Example: "horse.pts" becomes "horse" followed by the replacement, and in "a.pts.pts" both
    // occurrences are replaced. Near the end of the name, compare sees fewer than four characters
    // and cannot match.
    for (std::size_t i = 0; i < fileName.size();) {
        if (fileName.compare(i, 4, ".pts") == 0) {
            swapped += replacement;
            i += 4;
            found = true;
        } else {
            swapped += fileName[i++];
        }
    }
    // folder is the untouched prefix before the file name, so a ".pts" inside a folder name is
    // kept.
    return found ? folder + swapped : std::string();
}

}  // namespace ExportNames
