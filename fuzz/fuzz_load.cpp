// Fuzz target: the whole load of a model file as a triangle mesh and as a
// point cloud. The first byte picks the format (OBJ, PLY, OFF); the rest is
// the file. A mesh that loads must have every index inside its arrays.
#include "FuzzFiles.h"

#include "geometry/PtCloud.h"
#include "geometry/TriMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kNames[3] = {"model.obj", "model.ply", "model.off"};
    const int format = data[0] % 3 + 1;
    const std::string path = fuzz::WriteScratch(kNames[format - 1], data + 1, size - 1);

    Tri::CTriMesh mesh;
    if (mesh.LoadModel(path.c_str(), format)) {
        for (int t = 0; t < mesh.m_nTriangles; ++t)
            for (int k = 0; k < 3; ++k) {
                const Tri::CTriangle& tri = mesh.m_pTriangles[t];
                if (tri.m_vIdx[k] < 0 || tri.m_vIdx[k] >= mesh.m_nVertices || tri.m_eIdx[k] < 0 ||
                    tri.m_eIdx[k] >= mesh.m_nEdges || tri.m_nbIdx[k] < -1 || tri.m_nbIdx[k] >= mesh.m_nTriangles)
                    __builtin_trap();
            }
        for (int v = 0; v < mesh.m_nVertices; ++v) {
            const Tri::CVertex& vx = mesh.m_pVertices[v];
            for (int i = 0; i < vx.m_nFaces; ++i)
                if (vx.m_pFaces[i] < 0 || vx.m_pFaces[i] >= mesh.m_nTriangles)
                    __builtin_trap();
            for (int i = 0; i < vx.m_nNeighbors; ++i)
                if (vx.m_pNeighbors[i] < 0 || vx.m_pNeighbors[i] >= mesh.m_nVertices)
                    __builtin_trap();
        }
    }
    Pts::CPtCloud cloud;
    if (cloud.LoadModel(path.c_str(), format)) {
        for (int i = 0; i < cloud.PointCount(); ++i)
            for (const Pts::CPoint* q : cloud.Point(i).m_pNeighbors)
                if (q == &cloud.Point(i))
                    __builtin_trap();
    }
    return 0;
}
