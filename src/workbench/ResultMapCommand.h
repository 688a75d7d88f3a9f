#pragma once
// The "Map" button: every loaded model that has a segmentation file
// remembered for it (Workbench::RememberedSegFile) gets its original model loaded from the "original"
// folder beside it (.obj, else .off; appended behind the models and left
// loaded), the labels transferred onto it (CResultMapper) and shown, and
// the result written as <folder of the segmentation>/original/<its name>.seg.
//
// Models without a recorded segmentation file are skipped with a message.
// Missing originals are listed at the end under "RESYLT MAPPING ERROR INFO"
// and the result asks for a critical message box; the other models are still
// mapped. The result fails when an original is missing or did not load, a
// file was not written, or nothing at all was mapped.

#include "workbench/CommandMessage.h"

struct ResultMapOptions {
    int threads = 0;  // threads of the nearest-neighbour queries; 0 = one per core
};

MessageCommandResult cmdOversegMap(Workbench& wb, const ResultMapOptions& options = {},
                                   const SegViewHooks& hooks = {});
