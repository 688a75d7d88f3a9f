#pragma once
// What the segmentation commands share: their result type, the hooks through
// which a front end refreshes its window while a command runs, and small
// helpers over the workbench (the current mesh, model loading, file names).

#include "workbench/Workbench.h"

#include <functional>
#include <string>
#include <vector>

namespace Tri {
class CTriMesh;
}
class CGeoModel;
class CCoSeg;

// A segmentation command's report. `modelsChanged` is set when the command
// loaded or removed models, or changed labels, so the front end refreshes
// its window (title, render actions) and repaints afterwards.
struct SegCommandResult : CommandResult {
    bool modelsChanged = false;
};

// Called where the commands refresh the window (after loading a model and
// its labels) and where they repaint the view. Both may be empty.
struct SegViewHooks {
    std::function<void()> refreshWindow;
    std::function<void()> repaint;

    void refresh() const
    {
        if (refreshWindow)
            refreshWindow();
    }
    void paint() const
    {
        if (repaint)
            repaint();
    }
};

namespace SegSupport {

// The model as a triangle mesh when it is one and valid, else null.
Tri::CTriMesh* ValidTriMesh(CGeoModel* model);
// The current model as a valid triangle mesh, or null (also with no model).
Tri::CTriMesh* CurrentValidTriMesh(Workbench& wb);

// The current model as a valid triangle mesh. Otherwise prints the one line
// that says why nothing was done ("  $$ ERROR: no model is loaded; nothing
// done!" or "... the current model <name> is not a triangle mesh; nothing
// done!"), notes it in `result` and returns null.
Tri::CTriMesh* CurrentMeshOrSayWhy(Workbench& wb, SegCommandResult& result);
// True when the list holds a valid triangle mesh; otherwise the same line
// ("no model is loaded" or "no triangle mesh is loaded") and note.
bool AnyMeshOrSayWhy(Workbench& wb, SegCommandResult& result);

// Loads a triangle mesh through the model list. On failure prints
// "  $$ ERROR: Fail to load model <path>!" and notes it in `result`.
bool LoadModel(Workbench& wb, const std::string& path, int format, SegCommandResult& result);

// Resolves a model path ending in ".obj": the path itself when it exists,
// else the ".off" beside it when that exists, else the ".obj" path (which
// then fails to load with a message). `format` receives 1 or 3.
std::string ResolveModelFile(const std::string& objPath, int& format);

// "<model path without its last four characters>_<patch count>.txt"
std::string PatchCountFileName(const Tri::CTriMesh& mesh);

// The patch refinement of the loading commands: merges the mesh's tiny
// patches, then writes its patches to PatchCountFileName unless that name
// is refused (RefuseOutput with `inputs`); a refusal or a failed write is
// noted in `result`.
void MergeTinyPatchesAndSave(Workbench& wb, Tri::CTriMesh* mesh, const std::vector<std::string>& inputs,
                             SegCommandResult& result);

// True when writing `path` would overwrite a model file: it names a loaded
// model's file, or it has a model suffix (obj, ply, off). Prints
// "  $$ ERROR: <path> is a model file; not overwritten!" in that case.
bool RefuseModelFile(Workbench& wb, const std::string& path);

// The check before every file a segmentation command writes: true, after a
// console line naming both files, when `path` is refused by OutputGuard (a
// loaded model's file, a recorded segmentation file, one of `inputs`) or
// by RefuseModelFile. The refusal is noted in `result`.
bool RefuseOutput(Workbench& wb, const std::string& path, const std::vector<std::string>& inputs,
                  SegCommandResult& result);

// True when `a` and `b` name the same file (same text, or the same existing
// file reached another way).
bool SameFile(const std::string& a, const std::string& b);

void Print(const std::string& text);

// A count typed into a line edit: its base-10 value when the text is a
// positive integer (blanks around it allowed), else `fallback`.
int ParsePositiveCount(const std::string& text, int fallback);

}  // namespace SegSupport
