#include "workbench/OverSegCommands.h"

#include "geometry/TriMesh.h"
#include "io/PathUtil.h"
#include "overseg/OverSeg.h"
#include "workbench/CommandProgress.h"

#include <cstdio>

int ParsePatchCount(const std::string& text)
{
    return SegSupport::ParsePositiveCount(text, OverSegOptions().numPatches);
}

const EnumTexts<BoundaryOption>& BoundaryOptionTexts()
{
    static const EnumTexts<BoundaryOption> texts = {{BoundaryOption::ConcaveAndConvex, "Concave&Convex"},
                                                    {BoundaryOption::Concave, "Concave"},
                                                    {BoundaryOption::Convex, "Convex"}};
    return texts;
}

int BoundaryOptionCode(BoundaryOption option)
{
    switch (option) {
    case BoundaryOption::Concave:
        return 1;
    case BoundaryOption::Convex:
        return -1;
    case BoundaryOption::ConcaveAndConvex:
        break;
    }
    return 0;
}


namespace {

// Over-segments one mesh and writes its file.
void overSegmentOne(Workbench& wb, Tri::CTriMesh& mesh, int requested, int boundaryOption, bool refine,
                    SegCommandResult& result)
{
    int k = requested;
    std::vector<int> labels;
    COverSeg overSeg(&mesh);
    overSeg.setBoundaryOption(boundaryOption);
    overSeg.setRefine(refine);
    overSeg.compute(k, labels);
    // Not failures, but worth telling a front end that shows notes: the
    // count reached is also the one in the file name and the console.
    std::string why;
    if (requested > mesh.m_nTriangles)
        why = "the mesh has only " + std::to_string(mesh.m_nTriangles) + " triangles";
    else if (k > requested)
        why = "the mesh has more separate pieces than that";
    if (!why.empty())
        result.note += (result.note.empty() ? "" : "\n") + mesh.m_fileName + ": " + std::to_string(requested) +
                       " patches requested, " + std::to_string(k) + " formed (" + why + ")";

    const std::string path = IO::DropLastChars(mesh.m_filePath, 4) + "_" + std::to_string(k) + ".txt";
    if (!SegSupport::RefuseOutput(wb, path, {}, result) && !overSeg.saveResult(path))
        result.fail("could not write " + path);
    for (int i = 0; i < mesh.m_nTriangles; ++i)
        mesh.m_pTriangles[i].m_label = labels[i];
    mesh.SetDisplayFlag(kShowLabelColors, true);
    std::printf("# current patches = %d\n", k);
    std::fflush(stdout);
    result.modelsChanged = true;
}

}  // namespace

SegCommandResult cmdOverSegCompute(Workbench& wb, const OverSegOptions& options)
{
    SegCommandResult result;
    CModelList& list = wb.m_modelList;
    if (!list.HasCurrentModel()) {
        SegSupport::CurrentMeshOrSayWhy(wb, result);
        return result;
    }
    SegSupport::Print("# over-segmentation.\n");
    // The count as typed was parsed by the front end; a caller that sets a
    // count that is not positive gets the same fallback.
    const int n = options.numPatches > 0 ? options.numPatches : OverSegOptions().numPatches;
    const int boundary = BoundaryOptionCode(options.boundaryOption);

    // The labels reach a mesh only once its over-segmentation is complete,
    // so a cancel leaves the mesh it stopped at as it was.
    if (options.all) {
        if (!SegSupport::AnyMeshOrSayWhy(wb, result))
            return result;
        const int count = list.GetModelNum();
        for (int i = 0; i < count; ++i) {
            Tri::CTriMesh* mesh = SegSupport::ValidTriMesh(list.GetModel(i));
            if (!mesh)
                continue;
            SegSupport::Print("  - current model title = " + mesh->m_fileName + "\n");
            if (!CommandProgress::RunModelStep("OverSeg", i + 1, count, mesh->m_fileName, result, [&] {
                    overSegmentOne(wb, *mesh, n, boundary, options.patchRefinement, result);
                }))
                break;
        }
    } else if (Tri::CTriMesh* mesh = SegSupport::CurrentMeshOrSayWhy(wb, result)) {
        CommandProgress::RunModelStep("OverSeg", 1, 1, mesh->m_fileName, result, [&] {
            overSegmentOne(wb, *mesh, n, boundary, options.patchRefinement, result);
        });
    }
    return result;
}
