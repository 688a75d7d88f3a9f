/*
 * Writes a render OBJ for each valid triangle mesh that has a remembered segmentation file, naming
 * the OBJ from that file's path. The command fails outright when no model is loaded or when no
 * segmentation file is remembered at all. Otherwise, a refused path, a failed write or a memory
 * shortage is noted for that mesh and the loop goes on.
 */
#include "workbench/RenderExportCommand.h"

#include "coseg/ExportFileNames.h"
#include "coseg/RenderExporter.h"
#include "geometry/TriMesh.h"
#include "workbench/OutputGuard.h"

#include <new>

using SegSupport::Print;

SegCommandResult cmdRenderSaveFiles(Workbench& wb)
{
    SegCommandResult result;
    CModelList& list = wb.m_modelList;
    if (!list.HasCurrentModel() || wb.RememberedSegFiles().empty()) {
        Print(list.HasCurrentModel() ? "  $$ No segmentation file is recorded: nothing to export.\n"
                                     : "  $$ No model is loaded: nothing to export.\n");
        result.fail("nothing to export");
        return result;
    }
    for (int i = 0; i < list.GetModelNum(); ++i) {
        const Tri::CTriMesh* mesh = SegSupport::ValidTriMesh(list.GetModel(i));
        if (!mesh)
            continue;
        const std::string segPath = wb.RememberedSegFile(mesh);
        // A mesh without its own segmentation file is only printed, not counted as a failure.
        if (segPath.empty()) {
            Print("  $$ No segmentation file is recorded for model " + mesh->m_fileName + ": not exported.\n");
            continue;
        }
        const std::string path = ExportNames::RenderObjPath(segPath);
        // The segmentation file is passed as an input, so the export can never replace it.
        if (OutputGuard::Refuse(wb, path, {segPath})) {
            result.fail("refused to overwrite " + path);
            continue;
        }
        try {
            if (!CRenderExporter(*mesh).saveRenderObj(path))
                result.fail("could not write " + path);
        } catch (const std::bad_alloc&) {
            Print("\n  $$ ERROR: not enough memory to export " + mesh->m_fileName + "!\n");
            result.fail("not enough memory to export " + mesh->m_fileName);
        }
    }
    return result;
}
