#pragma once
// Workbench: the state that the commands of one session share, whichever
// front end (main window or batch tool) drives them: the model list, the
// file paths that co-segmentation commands remember between commands, the
// co-segmentation engine and the feature-alignment workspace.

#include "workbench/ModelList.h"

#include <memory>
#include <string>
#include <vector>

class CCoSeg;
class CFeatureAligner;
struct CoSegmentMemory;

class Workbench {
public:
    // Publishes the model list through theModelList for the workbench's life.
    Workbench();
    ~Workbench();
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    CModelList m_modelList;
    std::vector<std::string> m_segFilePaths;  // one triangle-segmentation file per loaded model
    std::vector<std::string> m_smpFilePaths;  // sample-point files
    std::unique_ptr<CCoSeg> m_coSeg;          // the co-segmentation engine, never null
    std::unique_ptr<CFeatureAligner> m_featureAligner;  // feature-alignment workspace, never null
    std::unique_ptr<CoSegmentMemory> m_coSegmentMemory;  // the patches co-segmentation replaced, never null

    // The triangle-segmentation file remembered for `model` (Load Tri Seg,
    // Load model from: Patch Seg. Result), or an empty string when there is
    // none. Front ends read the record only through this.
    std::string RememberedSegFile(const CGeoModel* model) const;

    // Discards the co-segmentation engine and the feature-alignment workspace,
    // so that later commands start from a fresh engine and an empty aligner.
    void ResetCoSegState();
};

// What a command reports to its front end. `ok` is false when any step
// reported an error (a model that did not load, a file that could not be read
// or written); `note` then says what, for front ends that show it (the console
// text of the command itself has already been printed).
struct CommandResult {
    bool ok = true;
    std::string note;

    void fail(const std::string& why)
    {
        ok = false;
        if (!note.empty())
            note += '\n';
        note += why;
    }
};
