#pragma once
// The file names of result mapping and the exports:
// - a model /set/bunny.obj has its original in /set/original/bunny.obj, or
//   /set/original/bunny.off when there is no .obj;
// - the segmentation /set/bunny_50_gt.txt of a model is mapped into
//   /set/original/bunny_50_gt.seg and exported for rendering as
//   /set/r_bunny_50_gt.obj;
// - a sample-point file /cvt/horse.pts belongs to the model
//   /cvt/horse_normalized.obj and gives /cvt/horse.cvt.
// Folders keep the separator they were given with; the "original" folder is
// joined with the platform's separator.

#include <string>

namespace ExportNames {

// The original of the model at `modelPath` with file name `modelName`
// (without extension): the existing .obj, else the existing .off, else "".
// `format` receives 1 (OBJ) or 3 (OFF).
std::string OriginalModelPath(const std::string& modelPath, const std::string& modelName, int& format);

// Where the mapped segmentation of `segPath` goes: its folder, "original",
// its name with the extension (the text after the last '.') swapped for
// "seg" (".seg" appended to a name without one).
std::string MappedSegPath(const std::string& segPath);

// The rendering export of `segPath`: its folder, "r_" + its name with the
// extension swapped for "obj".
std::string RenderObjPath(const std::string& segPath);

// `ptsPath` with every ".pts" of its file name replaced by `replacement`
// (folders are left alone); "" when the file name holds no ".pts", since the
// result would name the sample file itself.
std::string SwapPts(const std::string& ptsPath, const std::string& replacement);

inline std::string CvtModelPath(const std::string& ptsPath) { return SwapPts(ptsPath, "_normalized.obj"); }
inline std::string CvtOutputPath(const std::string& ptsPath) { return SwapPts(ptsPath, ".cvt"); }

}  // namespace ExportNames
