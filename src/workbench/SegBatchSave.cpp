// The batch commands that save files for loaded models: triangle
// segmentations and segment graphs beside the remembered segmentation files,
// learning labels and the model names list.

#include "workbench/SegBatchCommands.h"

#include "coseg/CoSeg.h"
#include "coseg/SegFileNames.h"
#include "geometry/TriMesh.h"

using SegSupport::Print;

namespace {

// The models an automatic save visits: every valid mesh with `all`, else the
// current model when it is one.
std::vector<Tri::CTriMesh*> modelsToSave(Workbench& wb, bool all)
{
    std::vector<Tri::CTriMesh*> models;
    CModelList& list = wb.m_modelList;
    if (all) {
        for (int i = 0; i < list.GetModelNum(); ++i)
            if (Tri::CTriMesh* mesh = SegSupport::ValidTriMesh(list.GetModel(i)))
                models.push_back(mesh);
    } else if (Tri::CTriMesh* mesh = SegSupport::CurrentValidTriMesh(wb)) {
        models.push_back(mesh);
    }
    return models;
}

// The output path for a model: its remembered segmentation file with ".txt"
// swapped for `suffix`. Returns "" after a console message when the model
// has no remembered file (none was loaded for it, or its labels did not
// load) or the name is refused (a model file, a recorded segmentation file
// of any model, that file itself).
std::string autoSavePath(Workbench& wb, const Tri::CTriMesh& mesh, const std::string& suffix,
                         SegCommandResult& result)
{
    const std::string source = wb.RememberedSegFile(&mesh);
    if (source.empty()) {
        Print("  $$ ERROR: no segmentation file was loaded for model " + mesh.m_fileName + "; nothing saved!\n");
        result.fail("no segmentation file is known for model " + mesh.m_fileName);
        return std::string();
    }
    const std::string path = SegNames::SwapTxt(source, suffix);
    Print(path + "\n");
    if (SegSupport::RefuseOutput(wb, path, {source}, result))
        return std::string();
    return path;
}

}  // namespace

SegCommandResult cmdSaveTriSegAuto(Workbench& wb, const SaveTriSegAutoOptions& options)
{
    SegCommandResult result;
    if (options.all ? !SegSupport::AnyMeshOrSayWhy(wb, result) : !SegSupport::CurrentMeshOrSayWhy(wb, result))
        return result;
    for (Tri::CTriMesh* mesh : modelsToSave(wb, options.all)) {
        const std::string path = autoSavePath(wb, *mesh, ".seg", result);
        if (!path.empty() && !wb.m_coSeg->saveTriSeg(mesh, path))
            result.fail("could not write " + path);
    }
    return result;
}

SegCommandResult cmdSaveSegGraphAuto(Workbench& wb, const SaveSegGraphAutoOptions& options)
{
    SegCommandResult result;
    if (options.all ? !SegSupport::AnyMeshOrSayWhy(wb, result) : !SegSupport::CurrentMeshOrSayWhy(wb, result))
        return result;
    for (Tri::CTriMesh* mesh : modelsToSave(wb, options.all)) {
        const std::string path = autoSavePath(wb, *mesh, ".sc", result);
        if (path.empty())
            continue;
        wb.m_coSeg->adjustPartIdx(mesh);
        result.modelsChanged = true;
        if (!wb.m_coSeg->saveSegGraph(mesh, path))
            result.fail("could not write " + path);
    }
    return result;
}

SegCommandResult cmdSaveLearningLabel(Workbench& wb)
{
    SegCommandResult result;
    CModelList& list = wb.m_modelList;
    if (!SegSupport::AnyMeshOrSayWhy(wb, result))
        return result;
    Print(" # Save Learning Label...\n");
    for (int i = 0; i < list.GetModelNum(); ++i) {
        Tri::CTriMesh* mesh = SegSupport::ValidTriMesh(list.GetModel(i));
        if (!mesh)
            continue;
        Print("  - current model title = " + mesh->m_fileName + "\n");
        const std::string path = SegNames::LearningLabelPath(mesh->m_filePath);
        Print("  - save filename: " + path + "\n");
        if (SegSupport::RefuseOutput(wb, path, {}, result))
            continue;
        if (!wb.m_coSeg->saveLearningLabel(mesh, path))
            result.fail("could not write " + path);
    }
    return result;
}

SegCommandResult cmdSaveModelNames(Workbench& wb)
{
    SegCommandResult result;
    CModelList& list = wb.m_modelList;
    if (!SegSupport::AnyMeshOrSayWhy(wb, result))
        return result;
    Print(" # coseg: Save model names\n");
    std::vector<CCoSeg::ModelNameEntry> entries;
    std::string folderOf;  // a model path whose folder receives the file
    for (int i = 0; i < list.GetModelNum(); ++i) {
        Tri::CTriMesh* mesh = SegSupport::ValidTriMesh(list.GetModel(i));
        if (!mesh || mesh->m_nPatches == 0)
            continue;
        entries.push_back({mesh->m_fileName, mesh->m_nPatches});
        if (folderOf.empty())
            folderOf = mesh->m_filePath;
    }
    // The folder of model 0; when model 0 is not listed (no patches, not a
    // valid mesh), the folder of the first listed model.
    if (!entries.empty() && SegSupport::ValidTriMesh(list.GetModel(0)) &&
        static_cast<Tri::CTriMesh*>(list.GetModel(0))->m_nPatches != 0)
        folderOf = list.GetModel(0)->m_filePath;
    if (folderOf.empty())
        folderOf = list.GetModel(0)->m_filePath;
    const std::string path = SegNames::ModelNamesPath(folderOf);
    if (SegSupport::RefuseOutput(wb, path, {}, result))
        return result;
    if (!wb.m_coSeg->saveModelNames(entries, path))
        result.fail("could not write " + path);
    return result;
}
