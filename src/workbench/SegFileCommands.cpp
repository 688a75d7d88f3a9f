#include "workbench/SegFileCommands.h"

#include "coseg/CoSeg.h"
#include "geometry/TriMesh.h"

using SegSupport::CurrentValidTriMesh;

SegCommandResult cmdLoadPatch(Workbench& wb, const LoadPatchOptions& options, const std::string& path)
{
    SegCommandResult result;
    Tri::CTriMesh* mesh = CurrentValidTriMesh(wb);
    if (!mesh)
        return result;
    CCoSeg& coSeg = *wb.m_coSeg;
    coSeg.clearPatchIdx(mesh);
    result.modelsChanged = true;
    if (!coSeg.loadOverSeg(mesh, path)) {
        result.fail("could not load the over-segmentation " + path);
        return result;
    }
    if (options.refinePatch)
        SegSupport::MergeTinyPatchesAndSave(coSeg, mesh, result);
    return result;
}

SegCommandResult cmdLoadPatchSeg(Workbench& wb, const std::string& path)
{
    SegCommandResult result;
    Tri::CTriMesh* mesh = CurrentValidTriMesh(wb);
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
    Tri::CTriMesh* mesh = CurrentValidTriMesh(wb);
    if (!mesh)
        return result;
    const std::string path = SegSupport::PatchCountFileName(*mesh);
    SegSupport::Print(" # Save patch file: " + path + "\n");
    if (!wb.m_coSeg->saveOverSeg(mesh, path))
        result.fail("could not write " + path);
    return result;
}

SegCommandResult cmdSaveTriSeg(Workbench& wb, const std::string& path)
{
    SegCommandResult result;
    Tri::CTriMesh* mesh = CurrentValidTriMesh(wb);
    if (!mesh)
        return result;
    if (SegSupport::RefuseModelFile(wb, path)) {
        result.fail(path + " is a model file; nothing written");
        return result;
    }
    if (!wb.m_coSeg->saveTriSeg(mesh, path))
        result.fail("could not write " + path);
    return result;
}
