// Tri::CTriMesh::LoadFromArrays: a mesh from positions and corners a front
// end holds in memory (the Python module's arrays), built exactly as a loaded
// file is after reading, so every command sees the same normalised mesh.
#include "geometry/TriMesh.h"

#include <cstddef>

namespace Tri {

bool CTriMesh::LoadFromArrays(const float* positions, int nVertices, const int* corners, int nTriangles,
                              const char* name)
{
    ClearData();
    if (nVertices > 0) {
        m_pVertices = new CVertex[static_cast<std::size_t>(nVertices)];
        m_nVertices = nVertices;
        for (int i = 0; i < nVertices; ++i) {
            const float* p = positions + 3 * static_cast<std::size_t>(i);
            m_pVertices[i].m_position = Vector3(p[0], p[1], p[2]);
        }
    }
    if (nTriangles > 0) {
        m_pTriangles = new CTriangle[static_cast<std::size_t>(nTriangles)];
        m_nTriangles = nTriangles;
        for (int t = 0; t < nTriangles; ++t)
            for (int k = 0; k < 3; ++k)
                m_pTriangles[t].m_vIdx[k] = corners[3 * static_cast<std::size_t>(t) + static_cast<std::size_t>(k)];
    }
    SetSource(name, 0);
    return BuildFromCorners(name);
}

}  // namespace Tri
