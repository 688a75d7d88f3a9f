// Tri::CTriMesh::CopyFromObj: the mesh's vertices and triangles from an OBJ
// model. Only positions and triangle corners are taken; normals, texture
// coordinates, groups and materials stay with the reader.
#include "geometry/TriMesh.h"

#include "io/AccessObj.h"

namespace Tri {

void CTriMesh::CopyFromObj(const IO::COBJmodel& obj)
{
    ClearData();
    // The OBJ model numbers its vertices from 1 and stores 1-based corners,
    // all checked against its vertex count by the reader.
    m_nVertices = obj.m_nVertices;
    m_pVertices = m_nVertices > 0 ? new CVertex[static_cast<std::size_t>(m_nVertices)] : nullptr;
    for (int i = 0; i < m_nVertices; ++i)
        m_pVertices[i].m_position = obj.m_vertices[static_cast<std::size_t>(i) + 1];

    m_nTriangles = obj.m_nTriangles;
    m_pTriangles = m_nTriangles > 0 ? new CTriangle[static_cast<std::size_t>(m_nTriangles)] : nullptr;
    for (int j = 0; j < m_nTriangles; ++j)
        for (int k = 0; k < 3; ++k)
            m_pTriangles[j].m_vIdx[k] = obj.m_triangles[static_cast<std::size_t>(j)].m_vIndices[k] - 1;
}

}  // namespace Tri
