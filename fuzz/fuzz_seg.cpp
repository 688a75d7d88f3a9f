// Fuzz target: the segmentation loaders of the co-segmentation engine on a
// cube of 12 triangles, followed by what commands do next with loaded
// labels (merging tiny patches, numbering regions). The first byte picks the
// loader (over-segmentation, patch segmentation after a fixed one, triangle
// segmentation); the rest is the file. A failed load must leave the labels
// as they were; a successful one must leave every label in range.
#include "FuzzFiles.h"

#include "coseg/CoSeg.h"
#include "geometry/TriMesh.h"

#include <cstdio>
#include <vector>

namespace {

const char kCube[] =
    "OFF\n8 12 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
    "3 0 2 1\n3 0 3 2\n3 4 5 6\n3 4 6 7\n3 0 1 5\n3 0 5 4\n3 1 2 6\n3 1 6 5\n3 2 3 7\n3 2 7 6\n3 3 0 4\n3 3 4 7\n";

std::vector<int> labelsOf(const Tri::CTriMesh& mesh)
{
    std::vector<int> labels;
    for (int i = 0; i < mesh.m_nTriangles; ++i)
        labels.push_back(mesh.m_pTriangles[i].m_label);
    return labels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static Tri::CTriMesh* cube = [] {
        auto* mesh = new Tri::CTriMesh;
        const std::string path = fuzz::WriteScratch("cube.off", reinterpret_cast<const std::uint8_t*>(kCube),
                                                    sizeof kCube - 1);
        if (!mesh->LoadModel(path.c_str(), kFormatOff))
            __builtin_trap();
        std::freopen("/dev/null", "w", stdout);  // the loaders' progress lines
        return mesh;
    }();
    Tri::CTriMesh& mesh = *cube;
    for (int i = 0; i < mesh.m_nTriangles; ++i)
        mesh.m_pTriangles[i].m_label = i / 2;
    mesh.m_nPatches = 6;
    const std::vector<int> before = labelsOf(mesh);

    const std::string path = fuzz::WriteScratch("seg.txt", data + 1, size - 1);
    CCoSeg coSeg;
    bool loaded = false;
    switch (data[0] % 3) {
    case 0:
        loaded = coSeg.loadOverSeg(&mesh, path);
        break;
    case 1:
        loaded = coSeg.loadPatchSeg(&mesh, path);
        break;
    default:
        loaded = coSeg.loadTriSeg(&mesh, path);
        break;
    }
    if (!loaded) {
        if (labelsOf(mesh) != before || mesh.m_nPatches != 6)
            __builtin_trap();
        return 0;
    }
    if (data[0] % 3 == 0) {
        for (const int l : labelsOf(mesh))
            if (l < 0 || l >= mesh.m_nPatches)
                __builtin_trap();
        coSeg.mergeTinyPatches(&mesh);
        for (const int l : labelsOf(mesh))
            if (l < 0 || l >= mesh.m_nPatches)
                __builtin_trap();
    }
    coSeg.adjustPartIdx(&mesh);
    for (const int l : labelsOf(mesh))
        if (l < 0 || l >= mesh.m_nTriangles)
            __builtin_trap();
    return 0;
}
