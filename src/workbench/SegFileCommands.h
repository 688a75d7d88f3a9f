#pragma once
// The "I/O" group's single-model commands: loading an over-segmentation
// ("Load Patch"), a patch segmentation ("Load Seg."), saving the labels under
// the patch-count name ("Save") and as a triangle segmentation
// ("Save Tri Seg"). Each does nothing but print why and fail when there is
// no current model or it is not a valid triangle mesh. The file arguments are what the dialogs
// returned; the front end skips the call when a dialog was cancelled.

#include "workbench/SegCommandSupport.h"

#include <string>

struct LoadPatchOptions {
    bool refinePatch = false;  // "Refine Patch"
};

// Loads the over-segmentation `path` (a file that does not load leaves the
// labels as they were); with refinePatch,
// merges tiny patches and writes "<model path without its last four
// characters>_<patch count>.txt".
SegCommandResult cmdLoadPatch(Workbench& wb, const LoadPatchOptions& options, const std::string& path);

// Replaces each triangle's patch label by the segment label of its patch.
SegCommandResult cmdLoadPatchSeg(Workbench& wb, const std::string& path);

// Writes the current labels to "<model path without its last four
// characters>_<m_nPatches>.txt".
SegCommandResult cmdSavePatchSeg(Workbench& wb);

// Writes the current labels to `path` (never over a model file).
SegCommandResult cmdSaveTriSeg(Workbench& wb, const std::string& path);
