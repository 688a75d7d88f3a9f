#pragma once
// The file-name conventions of the segmentation batch commands. A chosen
// file such as /set/chair3_50_seg.txt names its model (/set/chair3.obj) and
// its over-segmentation (/set/chair3_50.txt); converted files swap its
// suffix. Paths split at the last separator of either kind; names built
// from a folder alone use the platform's separator.

#include <string>

namespace SegNames {

// The parts of a chosen file A: `folder` is A up to its last separator
// (excluded), `tail` the rest including that separator ("" and A itself when
// A has none).
struct ChosenFile {
    std::string folder;
    std::string tail;
    std::string modelStem;  // tail up to its first "_" (whole tail without one)
    std::string patchStem;  // tail up to its second "_" (whole tail with fewer)

    std::string modelPath() const { return folder + modelStem + ".obj"; }
    std::string patchPath() const { return folder + patchStem + ".txt"; }
};

ChosenFile SplitChosenFile(const std::string& path);

// `path` with every match of the pattern ".txt" (any character, then "txt")
// in its file name replaced by `replacement`; the folder is left alone.
std::string SwapTxt(const std::string& path, const std::string& replacement);

// True when the file name of `path` holds a match of ".txt".
bool HasTxtMatch(const std::string& path);

// For relabelled triangle segmentations: the ".txt" matches of the name
// become "." + kind; a name without one has its last "seg" replaced by
// `kind`. Returns "" when the name holds neither.
std::string SwapTxtOrSeg(const std::string& path, const std::string& kind);

// The model of a triangle segmentation file: the file's folder ("." when it
// has none), the platform's separator, the file name up to its first "."
// and then up to its first "_", and ".obj".
std::string TriSegModelPath(const std::string& segPath);

// `objPath` with its final ".obj" replaced by ".off" (unchanged otherwise).
std::string OffInsteadOfObj(const std::string& objPath);

// The learning-label file of a model: every ".obj" of its file name (or,
// without one, every ".off") replaced by "_labels.txt"; a name with neither
// gives its stem + "_labels.txt", so the model file is never named.
std::string LearningLabelPath(const std::string& modelPath);

// modelnames.txt in the folder of `modelPath` (the current folder when the
// path has none).
std::string ModelNamesPath(const std::string& modelPath);

// True when `path` names a regular file on disk, or something there that
// cannot be looked at (a symbolic link loop, no permission): loading it then
// says why. False when nothing is there or it is a folder.
bool FileExists(const std::string& path);

}  // namespace SegNames
