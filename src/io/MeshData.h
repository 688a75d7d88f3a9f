#pragma once
// Reader-side records shared by the OFF and PLY readers: positions and
// triangle corners exactly as read, before any mesh is built from them.

#include "base/Vector3.h"

#include <vector>

namespace IO {

class CVertex {
public:
    Vector3 m_position;  // set by the readers
    Vector3 m_normal;    // left zero by the readers
};

class CTriangle {
public:
    int m_vIdx[3] = {-1, -1, -1};  // 0-based corners as read
};

// The ordered vertex and triangle lists with their counts. Records are held by
// value (one allocation per list, not per record); Clear empties both lists
// and zeroes both counts. The counts are set from the lists when a reader
// finishes.
class CMeshData {
public:
    void Clear()
    {
        m_vertices.clear();
        m_triangles.clear();
        m_nVertices = m_nTriangles = 0;
    }
    void AddVertex(const Vector3& position) { m_vertices.push_back({position, Vector3()}); }
    void AddTriangle(int v0, int v1, int v2) { m_triangles.push_back({{v0, v1, v2}}); }
    void SyncCounts()
    {
        m_nVertices = static_cast<int>(m_vertices.size());
        m_nTriangles = static_cast<int>(m_triangles.size());
    }

    std::vector<CVertex> m_vertices;
    int m_nVertices = 0;
    std::vector<CTriangle> m_triangles;
    int m_nTriangles = 0;
};

}  // namespace IO
