#pragma once
// The panel's "Feature Align." group: Load, Align and Save over the
// workbench's feature-alignment workspace (CFeatureAligner). Data sets
// accumulate over loads until Clear All Models replaces the workspace.

#include "workbench/Workbench.h"

#include <string>
#include <vector>

// Load: reads each value file, in order, into a new data set (empty names
// are skipped). A file that cannot be read is reported with its name and
// adds nothing; the others still load and the result fails.
CommandResult cmdAlignLoadData(Workbench& wb, const std::vector<std::string>& files);

// Align: normalises every data set loaded so far to [0, 1], fits mixtures
// and shifts each set onto the dominant component's average mean. Fails,
// with a console line and nothing changed, without data or with an empty
// data set.
CommandResult cmdAlignFeatures(Workbench& wb);

// Save: writes aligned list i as "<prefix>_<i>.txt", one "%f" line per value.
// Before any alignment (or with an empty prefix) prints why and writes
// nothing. A name that is a loaded model's file, a recorded segmentation
// file or one of the loaded feature files is refused; a file that cannot be
// written is reported; the others are still written and the result fails.
CommandResult cmdAlignSaveData(Workbench& wb, const std::string& prefix);
