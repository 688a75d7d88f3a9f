#pragma once
// The "CVT" tab: collecting sample-point files and writing one ".cvt" file
// per sample file for the external sample-point tool (see
// coseg/CvtExporter.h for the file).

#include "workbench/CommandMessage.h"

#include <string>
#include <vector>

// "Load SmpPts": appends `files` to m_smpFilePaths (they are read by the
// export) and asks for the information box "You have loaded <n> file(s)!",
// n counting every file collected so far (also when `files` is empty).
MessageCommandResult cmdCvtLoadSmpPts(Workbench& wb, const std::vector<std::string>& files);

// "Save File": for each collected file X.pts loads X_normalized.obj, attaches
// the samples to its triangles, computes the crease weights, writes X.cvt
// and unloads the model again; then forgets the collected files and asks for
// the information box "Finished!". A sample file without a ".pts" name,
// without its model, or that cannot be read is skipped with a message (no
// ".cvt" written, no model removed). Fails with a message when no file was
// collected.
MessageCommandResult cmdCvtSaveFileForCvt(Workbench& wb, const SegViewHooks& hooks = {});
