#pragma once
// Workbench: the state that the commands of one session share, whichever
// front end (main window or batch tool) drives them: the model list, the
// file paths that co-segmentation commands remember between commands, the
// co-segmentation engine and the feature-alignment workspace.

#include "workbench/ModelList.h"

#include <cstdint>
#include <map>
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
    std::vector<std::string> m_smpFilePaths;  // sample-point files
    std::unique_ptr<CCoSeg> m_coSeg;          // the co-segmentation engine, never null
    std::unique_ptr<CFeatureAligner> m_featureAligner;  // feature-alignment workspace, never null
    std::unique_ptr<CoSegmentMemory> m_coSegmentMemory;  // the patches co-segmentation replaced, never null

    // The triangle-segmentation files the loading commands remember (Load
    // Tri Seg, Load model from: Patch Seg. Result), one per model at most.
    // A record belongs to its model, not to a position in the list: models
    // loaded, removed or cleared in any other way never shift another
    // model's record, and a removed model's record is never seen again.

    // The file remembered for `model`, or "" when there is none (also for a
    // model that is not in the list). Front ends read the record only
    // through this.
    std::string RememberedSegFile(const CGeoModel* model) const;
    // Remembers `path` for `model` (a model of the list), replacing an
    // earlier record; an empty path forgets it.
    void RememberSegFile(const CGeoModel* model, const std::string& path);
    // The remembered files of the models in the list, in list order.
    std::vector<std::string> RememberedSegFiles() const;
    // Forgets every record (Clear All Models).
    void ForgetSegFiles() { m_segFiles.clear(); }

    // Discards the co-segmentation engine and the feature-alignment workspace,
    // so that later commands start from a fresh engine and an empty aligner.
    void ResetCoSegState();

private:
    bool InList(const CGeoModel* model) const;

    std::map<std::uint64_t, std::string> m_segFiles;  // by the model's SerialNumber()
};

// What a command reports to its front end. `ok` is false when any step
// reported an error (a model that did not load, a file that could not be read
// or written); `note` then says what, for front ends that show it (the console
// text of the command itself has already been printed). `cancelled` is set
// when the user stopped the command (see workbench/CommandProgress.h); that
// is not an error, `note` then says where it stopped.
struct CommandResult {
    bool ok = true;
    bool cancelled = false;
    std::string note;

    void fail(const std::string& why)
    {
        ok = false;
        if (!note.empty())
            note += '\n';
        note += why;
    }
};
