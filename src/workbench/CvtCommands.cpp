/*
 * Keeps a list of sample-point files in the workbench and turns each into a .cvt export. Load
 * SmpPts only appends to m_smpFilePaths; Save File walks that list, derives each file's model
 * path, loads the model for the span of one progress step, runs CCvtExporter on it and removes the
 * model again. The list is cleared only when the walk ends without a cancel, so a cancelled Save
 * File can be repeated over the same files.
 */
#include "workbench/CvtCommands.h"

#include "coseg/CvtExporter.h"
#include "coseg/ExportFileNames.h"
#include "coseg/SegFileNames.h"
#include "geometry/TriMesh.h"
#include "workbench/CommandProgress.h"
#include "workbench/OutputGuard.h"

#include <new>

using SegSupport::Print;

MessageCommandResult cmdCvtLoadSmpPts(Workbench& wb, const std::vector<std::string>& files)
{
    MessageCommandResult result;
    // Appends without looking for duplicates, so a file loaded twice is exported twice.
    wb.m_smpFilePaths.insert(wb.m_smpFilePaths.end(), files.begin(), files.end());
    result.inform("CoSeg", "You have loaded " + std::to_string(wb.m_smpFilePaths.size()) + " file(s)!");
    return result;
}

namespace {

// Writes the ".cvt" file of one sample file for the mesh just loaded.
void exportOne(Workbench& wb, const Tri::CTriMesh& mesh, const std::string& samplePath, const std::string& outPath,
               MessageCommandResult& result)
{
    CCvtExporter exporter(mesh);
    // The samples are read before the guard is asked, so an unreadable sample file fails without
    // any question about the output.
    if (!exporter.loadSamplePoints(samplePath)) {
        result.fail("could not read the sample points " + samplePath);
        return;
    }
    if (OutputGuard::Refuse(wb, outPath, {samplePath})) {
        result.fail("refused to overwrite " + outPath);
        return;
    }
    exporter.mapSamplesToTriangles();
    exporter.calcCreaseWeights();
    if (!exporter.saveCvtFile(outPath))
        result.fail("could not write " + outPath);
}

}  // namespace

MessageCommandResult cmdCvtSaveFileForCvt(Workbench& wb, const SegViewHooks& hooks)
{
    MessageCommandResult result;
    if (wb.m_smpFilePaths.empty()) {
        Print("  $$ No sample-point files are loaded: nothing to export.\n");
        result.fail("no sample-point files are loaded");
        return result;
    }
    CModelList& list = wb.m_modelList;
    const int count = static_cast<int>(wb.m_smpFilePaths.size());
    for (int index = 0; index < count; ++index) {
        const std::string& samplePath = wb.m_smpFilePaths[static_cast<std::size_t>(index)];
        const std::string modelPath = ExportNames::CvtModelPath(samplePath);
        // An empty model path means the sample name has no ".pts"; the file is skipped and later
        // ones still run.
        if (modelPath.empty()) {
            Print("  $$ ERROR: " + samplePath + " has no \".pts\" in its name; skipped!\n");
            result.fail(samplePath + " is not a .pts file");
            continue;
        }
        // Without its own model the export would describe another mesh.
        if (!SegNames::FileExists(modelPath)) {
            Print("  $$ ERROR: Cannot find the normalized model " + modelPath + " of " + samplePath + "!\n");
            result.fail("cannot find " + modelPath);
            continue;
        }
        // The model is loaded for this export only; a cancel unloads it too
        // and keeps the collected files, so that Save File can run again.
        const int before = list.GetModelNum();
        const bool carriedOn = CommandProgress::RunModelStep("CVT Save File", index + 1, count, samplePath, result, [&] {
            if (!SegSupport::LoadModel(wb, modelPath, kFormatObj, result))
                return;
            hooks.refresh();
            if (Tri::CTriMesh* mesh = SegSupport::ValidTriMesh(list.GetCurrentModel())) {
                try {
                    exportOne(wb, *mesh, samplePath, ExportNames::CvtOutputPath(samplePath), result);
                } catch (const std::bad_alloc&) {
                    Print("\n  $$ ERROR: not enough memory to export " + samplePath + "!\n");
                    result.fail("not enough memory to export " + samplePath);
                }
            } else {
                Print("  $$ ERROR: " + modelPath + " is not a valid triangle mesh!\n");
                result.fail(modelPath + " is not a valid triangle mesh");
            }
            // Relies on the model just loaded being the last one in the list.
            list.RemoveLastModel();
        });
        if (!carriedOn) {
            // If the cancel came after loading but before the removal, the count is above before
            // and the model goes: before = 2, loaded to 3, cancel during the export, 3 > 2,
            // removed.
            if (list.GetModelNum() > before)
                list.RemoveLastModel();
            hooks.refresh();
            return result;
        }
    }
    // Reached only when no step was cancelled; skipped or failed files are forgotten as well.
    wb.m_smpFilePaths.clear();
    result.inform("CoSeg", "Finished!");
    return result;
}
