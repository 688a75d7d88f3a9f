/*
 * Refines the labels of every valid triangle mesh in list order, each in its own progress step.
 * refineOne decides for each mesh whether it was refined or skipped. The command fails only when
 * no model is loaded or when no mesh was refined.
 */
#include "workbench/RefineCommands.h"

#include "coseg/BoundaryRefiner.h"
#include "geometry/TriMesh.h"
#include "workbench/CommandProgress.h"

#include <exception>
#include <new>

namespace {

enum class Outcome { Refined, Skipped };

Outcome refineOne(Tri::CTriMesh& mesh, SegCommandResult& result)
{
    bool labelled = false;
    // Stops at the first triangle with a label of 0 or more. A mesh whose labels are all negative
    // is skipped and not counted as a failure.
    for (int t = 0; t < mesh.m_nTriangles && !labelled; ++t)
        labelled = mesh.m_pTriangles[t].m_label >= 0;
    if (!labelled) {
        SegSupport::Print("  - " + mesh.m_fileName + " has no labelled triangles; nothing to refine.\n");
        return Outcome::Skipped;
    }
    // The refiner writes the labels only once it is done: an error on the
    // way leaves the model as it was.
    try {
        CBoundaryRefiner refiner(&mesh);
        if (refiner.run()) {
            result.modelsChanged = true;
            return Outcome::Refined;
        }
        SegSupport::Print("  $$ ERROR: no geodesic distances on " + mesh.m_fileName +
                          "; its labels are unchanged!\n");
        result.fail("no geodesic distances on " + mesh.m_fileName);
    } catch (const Progress::Cancelled&) {
        throw;  // the command's step reports it
    } catch (const std::bad_alloc&) {
        SegSupport::Print("\n  $$ ERROR: Not enough memory! " + mesh.m_fileName + " keeps its labels.\n");
        result.fail("not enough memory to refine " + mesh.m_fileName);
    } catch (const std::exception& e) {
        SegSupport::Print(std::string("\n  $$ ERROR: ") + e.what() + " " + mesh.m_fileName + " keeps its labels.\n");
        result.fail(std::string(e.what()) + " (" + mesh.m_fileName + ")");
    }
    return Outcome::Skipped;
}

}  // namespace

SegCommandResult cmdRefineBoundary(Workbench& wb)
{
    SegCommandResult result;
    CModelList& list = wb.m_modelList;
    if (!list.HasCurrentModel()) {
        SegSupport::Print("  $$ ERROR: no model loaded; no boundary refined!\n");
        result.fail("no model loaded");
        return result;
    }
    int refined = 0;
    const int count = list.GetModelNum();
    for (int i = 0; i < count; ++i) {
        Tri::CTriMesh* mesh = SegSupport::ValidTriMesh(list.GetModel(i));
        if (!mesh)
            continue;
        // A false step ends the command at once, so the no-refinement failure below is not added
        // on top of it.
        if (!CommandProgress::RunModelStep("RefineBoundary", i + 1, count, mesh->m_fileName, result, [&] {
                if (refineOne(*mesh, result) == Outcome::Refined)
                    ++refined;
            }))
            return result;
    }
    // Reached when every mesh was unlabelled, failed or invalid.
    if (refined == 0) {
        SegSupport::Print("  $$ ERROR: no labelled triangle mesh to refine!\n");
        result.fail("no labelled triangle mesh to refine");
    }
    return result;
}
