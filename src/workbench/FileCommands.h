#pragma once
// The File and View > Navigate commands of the main window, as functions over
// the workbench. The main window calls them with what its dialogs returned;
// plexo-batch with the files named on its command line.

#include "workbench/Workbench.h"

#include <functional>
#include <string>
#include <vector>

struct OpenTriMeshOptions {
    bool saveModelInObj = false;  // the panel's "Save Model in OBJ"
};

struct OpenFilesOutcome : CommandResult {
    // An unsupported suffix stopped the command: that file and the ones after
    // it were not loaded (the GUI then skips its final repaint).
    bool stoppedAtUnsupportedSuffix = false;
};

// Called after each file has gone to the loader, loaded or not (the GUI
// refreshes its title and check marks there).
using AfterEachLoad = std::function<void(bool loaded)>;

// Loads each file as a triangle mesh, in order. Empty names are skipped; a
// suffix other than "obj", "ply" or "off" (in any case) stops the whole
// command. With saveModelInObj, each loaded mesh is written as "<path minus
// its last four characters>.obj" (never for an OBJ model, whatever the case
// of its suffix).
OpenFilesOutcome cmdOpenTriMeshes(Workbench& wb, const OpenTriMeshOptions& options,
                                  const std::vector<std::string>& files,
                                  const AfterEachLoad& afterEachLoad = {});

// The same for point clouds, without the saving step.
OpenFilesOutcome cmdOpenPtClouds(Workbench& wb, const std::vector<std::string>& files,
                                 const AfterEachLoad& afterEachLoad = {});

// Writes the current model to `path` in the format of its suffix. Nothing
// happens with an empty list or an unsupported suffix (reported in `note`).
CommandResult cmdSaveModel(Workbench& wb, const std::string& path);

// Deletes every model and resets the co-segmentation state (also when no
// model is loaded: the feature-alignment data sets are loaded without
// models); the remembered segmentation paths are forgotten, the sample-point
// paths kept.
CommandResult cmdClearAllModels(Workbench& wb);

CommandResult cmdNavigateBackward(Workbench& wb);
CommandResult cmdNavigateForward(Workbench& wb);
// Makes model `index` (0-based) current; an index outside the list changes
// nothing and is noted.
CommandResult cmdNavigateTo(Workbench& wb, int index);
