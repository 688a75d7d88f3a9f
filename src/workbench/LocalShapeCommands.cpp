/*
 * Implements axis parsing and the local-shape commands. meshToEdit guards the edits of the current
 * mesh (axis swap or reversal, orientation). forEveryMeshWriteValues drives the per-model feature
 * commands. It visits each valid triangle mesh in list order and runs a compute callback under
 * CommandProgress. It then writes the values beside the model unless the output guard refuses the
 * path. calcStdUR and calcStdCG are thin uses of it that differ only in heading, file suffix and
 * the CCoSeg call.
 */
#include "workbench/LocalShapeCommands.h"

#include "coseg/CoSeg.h"
#include "geometry/TriMesh.h"
#include "io/PathUtil.h"
#include "workbench/CommandProgress.h"
#include "workbench/OutputGuard.h"

#include <cctype>
#include <vector>

using SegSupport::Print;

Axis ParseAxis(const std::string& text)
{
    // The match is case-insensitive, unlike ParseUpRightAxis. Anything but "y" or "z", ""
    // included, becomes X.
    std::string upper;
    for (char c : text)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "Y")
        return Axis::Y;
    if (upper == "Z")
        return Axis::Z;
    return Axis::X;
}

const char* AxisName(Axis axis)
{
    switch (axis) {
    case Axis::Y:
        return "Y";
    case Axis::Z:
        return "Z";
    default:
        return "X";
    }
}

namespace {

// The current model as a triangle mesh to edit, or null after the line
// that says why nothing was done.
Tri::CTriMesh* meshToEdit(Workbench& wb, SegCommandResult& result)
{
    Tri::CTriMesh* mesh = SegSupport::CurrentValidTriMesh(wb);
    if (!mesh) {
        const char* why = wb.m_modelList.HasCurrentModel() ? "the current model is not a triangle mesh"
                                                           : "no model is loaded";
        Print(std::string("  $$ ERROR: ") + why + "; nothing changed!\n");
        result.fail(why);
    }
    return mesh;
}

// Runs `compute` on every valid triangle mesh and writes its values to
// <model path without its last four characters><suffix>.
template <class Compute>
void forEveryMeshWriteValues(Workbench& wb, const std::string& heading, const std::string& suffix,
                             const std::string& what, SegCommandResult& result, Compute compute)
{
    CModelList& list = wb.m_modelList;
    // This check comes first, so an empty list prints only this line and no heading.
    if (!list.HasCurrentModel()) {
        Print("  $$ ERROR: no model is loaded; no " + what + " computed!\n");
        result.fail("no model is loaded");
        return;
    }
    Print(heading);
    int meshes = 0;
    const int count = list.GetModelNum();
    for (int i = 0; i < count; ++i) {
        Tri::CTriMesh* mesh = SegSupport::ValidTriMesh(list.GetModel(i));
        if (!mesh)
            continue;
        ++meshes;
        Print("  - current model title = " + mesh->m_fileName + "\n");
        // When RunModelStep returns false, the function returns at once: later meshes are skipped
        // and the no-mesh check below is not reached. Failures inside the step only note the
        // failure, and the loop goes on to the next mesh.
        if (!CommandProgress::RunModelStep(what, i + 1, count, mesh->m_fileName, result, [&] {
            std::vector<float> values;
            if (!compute(*mesh, values)) {
                result.fail("no " + what + " for " + mesh->m_filePath);
                return;
            }
            // E.g. "/m/cat.off" with ".cg.txt" gives "/m/cat.cg.txt".
            const std::string path = IO::DropLastChars(mesh->m_filePath, 4) + suffix;
            if (OutputGuard::Refuse(wb, path)) {
                result.fail(path + " not overwritten");
                return;
            }
            if (!CCoSeg::saveFeatureValues(values, path))
                result.fail("could not write " + path);
        }))
            return;
    }
    // Reached only when models are loaded but none is a valid triangle mesh.
    if (meshes == 0) {
        Print("  $$ ERROR: no triangle mesh is loaded; no " + what + " computed!\n");
        result.fail("no triangle mesh is loaded");
    }
}

}  // namespace

SegCommandResult cmdChangeAxis(Workbench& wb, const ChangeAxisOptions& options)
{
    SegCommandResult result;
    Tri::CTriMesh* mesh = meshToEdit(wb, result);
    if (!mesh)
        return result;
    // Both edits may apply in one call: the axis swap first, then the reversal.
    if (options.changeAxis)
        wb.m_coSeg->changeAxis(mesh, static_cast<int>(options.from), static_cast<int>(options.to));
    if (options.changeDirection)
        wb.m_coSeg->reverseAxis(mesh, static_cast<int>(options.directionAxis));
    return result;
}

SegCommandResult cmdChangeOrient(Workbench& wb)
{
    SegCommandResult result;
    if (Tri::CTriMesh* mesh = meshToEdit(wb, result))
        wb.m_coSeg->changeOrient(mesh);
    return result;
}

void calcStdUR(Workbench& wb, int axis, SegCommandResult& result)
{
    // The axis is passed through unchanged. A mesh counts as computed when calcFeatureUR returns
    // nonzero.
    forEveryMeshWriteValues(wb, " # coseg: Calculate standard UR(NOT perfect)...\n", ".ur.txt", "up-right values",
                            result, [&](Tri::CTriMesh& mesh, std::vector<float>& values) {
                                return wb.m_coSeg->calcFeatureUR(&mesh, axis, values) != 0;
                            });
}

void calcStdCG(Workbench& wb, SegCommandResult& result)
{
    // A mesh counts as computed when calcFeatureCG returns nonzero. Its values go to
    // "<base>.cg.txt".
    forEveryMeshWriteValues(wb, " # coseg: Calculate Std. CG\n", ".cg.txt", "conformal factor", result,
                            [&](Tri::CTriMesh& mesh, std::vector<float>& values) {
                                return wb.m_coSeg->calcFeatureCG(&mesh, values) != 0;
                            });
}
