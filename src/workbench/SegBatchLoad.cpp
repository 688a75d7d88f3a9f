// The batch commands that load models with their segmentation files.

#include "workbench/SegBatchCommands.h"

#include "coseg/CoSeg.h"
#include "coseg/SegFileNames.h"
#include "geometry/TriMesh.h"

using SegSupport::Print;

// The model stays loaded even when its over-segmentation fails. Refresh and repaint run after the
// label load either way. With refinePatch, the merged patches are saved under a name that is
// checked against every chosen file and the model.
SegCommandResult cmdLoadModelWithPatch(Workbench& wb, const LoadModelWithPatchOptions& options,
                                       const std::vector<std::string>& files, const SegViewHooks& hooks)
{
    SegCommandResult result;
    CCoSeg& coSeg = *wb.m_coSeg;
    for (const std::string& file : files) {
        // The initial 0 is overwritten by ResolveModelFile, which always sets format.
        int format = 0;
        const std::string model =
            SegSupport::ResolveModelFile(SegNames::SplitChosenFile(file).modelPath(), format);
        Print("# Load seg. data from patch based segmentation result.\n");
        Print(" * File : " + file + "\n");
        Print(" * Model : " + model + "\n");
        Print(" * Patch : " + file + "\n");
        if (!SegSupport::LoadModel(wb, model, format, result))
            continue;
        Tri::CTriMesh* mesh = SegSupport::CurrentValidTriMesh(wb);
        if (!mesh)
            continue;
        const bool loaded = coSeg.loadOverSeg(mesh, file);
        hooks.refresh();
        hooks.paint();
        if (!loaded) {
            result.fail("could not load the over-segmentation " + file);
            continue;
        }
        if (options.refinePatch) {
            // The merged file must not replace any chosen file or the model, so all of them are
            // passed as inputs.
            std::vector<std::string> inputs = files;
            inputs.push_back(model);
            SegSupport::MergeTinyPatchesAndSave(wb, mesh, inputs, result);
        }
    }
    return result;
}

// The three steps run in order, and the first failure is recorded while the later steps are
// skipped. The model stays loaded and the window is refreshed in every case after a successful
// load.
SegCommandResult cmdLoadModelWithPatchSeg(Workbench& wb, const std::vector<std::string>& files,
                                          const SegViewHooks& hooks)
{
    SegCommandResult result;
    CCoSeg& coSeg = *wb.m_coSeg;
    for (const std::string& file : files) {
        const SegNames::ChosenFile names = SegNames::SplitChosenFile(file);
        int format = 0;
        const std::string model = SegSupport::ResolveModelFile(names.modelPath(), format);
        const std::string patch = names.patchPath();
        Print("# Load seg. data from patch based segmentation result.\n");
        Print(" * Model : " + model + "\n");
        Print(" * Patch : " + patch + "\n");
        Print(" * SegData : " + file + "\n");
        // Remembered for its model only when the labels loaded, so that the
        // automatic saves skip a model whose labels are not the file's.
        if (!SegSupport::LoadModel(wb, model, format, result))
            continue;
        // A null mesh falls into the first branch, so loaded stays false and nothing is
        // remembered.
        Tri::CTriMesh* mesh = SegSupport::CurrentValidTriMesh(wb);
        bool loaded = false;
        if (!mesh)
            result.fail(model + " is not a triangle mesh");
        else if (!coSeg.loadOverSeg(mesh, patch))
            result.fail("could not load the over-segmentation " + patch);
        else if (!coSeg.loadPatchSeg(mesh, file))
            result.fail("the patch segmentation " + file + " was not loaded");
        else
            loaded = true;
        if (loaded)
            wb.RememberSegFile(mesh, file);
        hooks.refresh();
        hooks.paint();
    }
    return result;
}

// Loads through AddTriMesh directly, so the header lines print after the attempt and before any
// error. A loaded model that is not a triangle mesh is skipped without a refresh or a failure.
SegCommandResult cmdLoadTriSeg(Workbench& wb, const std::vector<std::string>& files, const SegViewHooks& hooks)
{
    SegCommandResult result;
    CCoSeg& coSeg = *wb.m_coSeg;
    for (const std::string& file : files) {
        std::string model = SegNames::TriSegModelPath(file);
        // The .off name is taken without checking that it exists, so a missing model shows up as a
        // load failure under the .off name.
        int format = kFormatObj;
        if (!SegNames::FileExists(model)) {
            model = SegNames::OffInsteadOfObj(model);
            format = kFormatOff;
        }
        const bool loaded = wb.m_modelList.AddTriMesh(model.c_str(), format);
        Print("# Load evaluation data.\n");
        Print(" * Model : " + model + "\n");
        Print(" * Seg : " + file + "\n");
        if (!loaded) {
            Print("  $$ ERROR: Fail to load model " + model + "!\n");
            result.fail("could not load " + model);
            continue;
        }
        // Set as soon as the load succeeds, before the mesh check, so the front end refreshes even
        // if the file is then skipped.
        result.modelsChanged = true;
        Tri::CTriMesh* mesh = SegSupport::CurrentValidTriMesh(wb);
        if (!mesh)
            continue;
        // Remembered only when the labels loaded (see above).
        if (coSeg.loadTriSeg(mesh, file))
            wb.RememberSegFile(mesh, file);
        else
            result.fail("the triangle segmentation " + file + " was not loaded");
        hooks.refresh();
        hooks.paint();
    }
    return result;
}
