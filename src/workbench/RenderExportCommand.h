#pragma once
// The "Save Rendering File" button: every loaded model with a segmentation
// file remembered for it (Workbench::RememberedSegFile) is written as a grouped OBJ file for
// rendering, one group per label (see coseg/RenderExporter.h), named
// <folder of the segmentation>/r_<its name>.obj. Models without a recorded
// segmentation file are skipped with a message.

#include "workbench/SegCommandSupport.h"

// Fails with a message when no model is loaded or no segmentation file is
// recorded, and when a file could not be written or was refused.
SegCommandResult cmdRenderSaveFiles(Workbench& wb);
