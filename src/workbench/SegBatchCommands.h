#pragma once
// The segmentation commands that work on lists of files or on every model:
// loading models with their over-segmentations, patch or triangle
// segmentations (the file chosen names its model and companion files, see
// coseg/SegFileNames.h), saving triangle segmentations and segment graphs
// beside the remembered segmentation files, learning labels, model names,
// and the two conversions that load, convert and unload one model per file.
//
// `files` are what the command's dialog returned, in order; an empty list
// does nothing. Models load through the model list; `hooks` let the front
// end refresh its window and repaint where the command asks for it, and
// `modelsChanged` in the result tells it to refresh once more at the end.
// A model that fails to load is reported and its file skipped.

#include "workbench/SegCommandSupport.h"

#include <string>
#include <vector>

struct LoadModelWithPatchOptions {
    bool refinePatch = false;  // "Refine Patch"
};

struct SaveTriSegAutoOptions {
    bool all = false;  // the "All" box beside "Save Tri Seg Auto"
};

struct SaveSegGraphAutoOptions {
    bool all = false;  // the "All" box beside "Save Seg Graph"
};

struct ChangePtchIdxOptions {
    bool saveSegIdx = false;     // "Save Seg Idx"
    bool ptchIdx2SegIdx = true;  // "PtchIdx2SegIdx"
    bool saveSegGraph = true;    // "Save Seg Graph"
};

struct ChangeSegIdxOptions {
    bool saveSegIdx = false;   // "Save Seg Idx"
    bool saveSegGraph = true;  // "Save Seg Graph"
};

// Each file is an over-segmentation <stem>_<n>.txt: loads <stem>.obj (or
// <stem>.off when there is no .obj) and the file into it; with refinePatch
// merges tiny patches and writes <model>_<new count>.txt.
SegCommandResult cmdLoadModelWithPatch(Workbench& wb, const LoadModelWithPatchOptions& options,
                                       const std::vector<std::string>& files, const SegViewHooks& hooks = {});

// Each file is a patch segmentation <stem>_<n>_<x>.txt: loads the model, the
// over-segmentation <stem>_<n>.txt and the file, and remembers the file for
// the model (Workbench::RememberSegFile) when its labels loaded.
SegCommandResult cmdLoadModelWithPatchSeg(Workbench& wb, const std::vector<std::string>& files,
                                          const SegViewHooks& hooks = {});

// Each file is a triangle segmentation: loads the model named by the file
// name up to its first "." and "_" (.obj, or .off when there is no .obj),
// then the segmentation, and remembers the file for the model when its
// labels loaded.
SegCommandResult cmdLoadTriSeg(Workbench& wb, const std::vector<std::string>& files,
                               const SegViewHooks& hooks = {});

// Writes the labels of the current model (or of every model with `all`)
// as the remembered segmentation file of that model with ".txt" -> ".seg".
SegCommandResult cmdSaveTriSegAuto(Workbench& wb, const SaveTriSegAutoOptions& options);

// Numbers the connected label regions and writes the segment graph beside
// the remembered segmentation file (".txt" -> ".sc").
SegCommandResult cmdSaveSegGraphAuto(Workbench& wb, const SaveSegGraphAutoOptions& options);

// Writes <model>_labels.txt for every valid model.
SegCommandResult cmdSaveLearningLabel(Workbench& wb);

// Writes modelnames.txt (name and patch count of every model with patches)
// in the folder of the first model.
SegCommandResult cmdSaveModelNames(Workbench& wb);

// Patch segmentations to triangle segmentations: per file, writes the
// relabelled ".fs", with the options the ".ps" patch-to-segment file and the
// ".sc" segment graph, then unloads the model.
SegCommandResult cmdChangePtchIdx(Workbench& wb, const ChangePtchIdxOptions& options,
                                  const std::vector<std::string>& files, const SegViewHooks& hooks = {});

// Triangle segmentations relabelled by connected regions: per file, writes
// the ".fs" and with the option the ".sc", then unloads the model.
SegCommandResult cmdChangeSegIdx(Workbench& wb, const ChangeSegIdxOptions& options,
                                 const std::vector<std::string>& files, const SegViewHooks& hooks = {});
