#include "workbench/OverSegCommands.h"

#include "geometry/TriMesh.h"
#include "io/PathUtil.h"
#include "overseg/OverSeg.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

int ParsePatchCount(const std::string& text)
{
    // Like a line edit's integer conversion: blanks around the number are
    // allowed, anything else makes it unreadable.
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    const std::string body = text.substr(b, e - b);
    if (body.empty())
        return 50;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(body.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v <= 0 || v > INT_MAX)
        return 50;
    return static_cast<int>(v);
}

int BoundaryOptionCode(const std::string& text)
{
    if (text == "Concave")
        return 1;
    if (text == "Convex")
        return -1;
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
    const int n = ParsePatchCount(options.numPatches);
    const int boundary = BoundaryOptionCode(options.boundaryOption);

    if (options.all) {
        if (!SegSupport::AnyMeshOrSayWhy(wb, result))
            return result;
        for (int i = 0; i < list.GetModelNum(); ++i) {
            Tri::CTriMesh* mesh = SegSupport::ValidTriMesh(list.GetModel(i));
            if (!mesh)
                continue;
            SegSupport::Print("  - current model title = " + mesh->m_fileName + "\n");
            overSegmentOne(wb, *mesh, n, boundary, options.patchRefinement, result);
        }
    } else if (Tri::CTriMesh* mesh = SegSupport::CurrentMeshOrSayWhy(wb, result)) {
        overSegmentOne(wb, *mesh, n, boundary, options.patchRefinement, result);
    }
    return result;
}
