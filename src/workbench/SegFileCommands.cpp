/*
 * Runs the single-model I/O commands on the current mesh. Each command first asks
 * CurrentMeshOrSayWhy for a valid triangle mesh and returns its result unchanged when there is
 * none. It then hands the file to the workbench's CCoSeg engine, and a false return from the
 * engine becomes a failed SegCommandResult. Loads set modelsChanged so the front end refreshes.
 * Saves pass their target through RefuseOutput first, so a model file or a recorded segmentation
 * file is not written over.
 */
#include "workbench/SegFileCommands.h"

#include "coseg/CoSeg.h"
#include "geometry/TriMesh.h"

SegCommandResult cmdLoadPatch(Workbench& wb, const LoadPatchOptions& options, const std::string& path)
{
    SegCommandResult result;
    Tri::CTriMesh* mesh = SegSupport::CurrentMeshOrSayWhy(wb, result);
    if (!mesh)
        return result;
    // The labels are not cleared first: a file that does not load leaves
    // the model as it was, and one that does replaces every label.
    if (!wb.m_coSeg->loadOverSeg(mesh, path)) {
        result.fail("could not load the over-segmentation " + path);
        return result;
    }
    // Set before the optional refinement, so the front end still repaints the new labels even when
    // the refined patch file is refused or fails to write.
    result.modelsChanged = true;
    // The file just loaded is passed as an input, so the refined patch file is never written over
    // it.
    if (options.refinePatch)
        SegSupport::MergeTinyPatchesAndSave(wb, mesh, {path}, result);
    return result;
}

SegCommandResult cmdLoadPatchSeg(Workbench& wb, const std::string& path)
{
    SegCommandResult result;
    Tri::CTriMesh* mesh = SegSupport::CurrentMeshOrSayWhy(wb, result);
    if (!mesh)
        return result;
    if (wb.m_coSeg->loadPatchSeg(mesh, path))
        result.modelsChanged = true;
    else
        result.fail("the patch segmentation " + path + " was not loaded");
    return result;
}

SegCommandResult cmdSavePatchSeg(Workbench& wb)
{
    SegCommandResult result;
    Tri::CTriMesh* mesh = SegSupport::CurrentMeshOrSayWhy(wb, result);
    if (!mesh)
        return result;
    // The name carries the mesh's current patch count, so it follows the labels being saved. The
    // line printed next names the file even when the guard then refuses it.
    const std::string path = SegSupport::PatchCountFileName(*mesh);
    SegSupport::Print(" # Save patch file: " + path + "\n");
    if (SegSupport::RefuseOutput(wb, path, {}, result))
        return result;
    if (!wb.m_coSeg->saveOverSeg(mesh, path))
        result.fail("could not write " + path);
    return result;
}

SegCommandResult cmdSaveTriSeg(Workbench& wb, const std::string& path)
{
    SegCommandResult result;
    Tri::CTriMesh* mesh = SegSupport::CurrentMeshOrSayWhy(wb, result);
    if (!mesh)
        return result;
    if (SegSupport::RefuseOutput(wb, path, {}, result))
        return result;
    if (!wb.m_coSeg->saveTriSeg(mesh, path))
        result.fail("could not write " + path);
    return result;
}
