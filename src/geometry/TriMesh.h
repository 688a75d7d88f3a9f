#pragma once
// Tri::CTriMesh: the indexed triangle mesh every co-segmentation command works
// on, with full adjacency (vertex -> triangles and neighbours ordered around
// the vertex, edges with their two triangles, triangle -> neighbours), normals,
// centroids and areas. Indices are 0-based ints into the three arrays, which
// the mesh owns; other subsystems read and write the arrays directly.

#include "geometry/GeoModel.h"

namespace Progress {
class Task;
}

namespace IO {
class CMeshData;
class COBJmodel;
}

namespace Tri {

class CVertex {
public:
    CVertex() = default;
    CVertex(const CVertex&) = delete;
    CVertex& operator=(const CVertex&) = delete;
    virtual ~CVertex();

    Vector3 m_position;
    Vector3 m_normal;
    int m_nFaces = 0;
    int* m_pFaces = nullptr;      // incident triangles, ordered around the vertex
    int m_nNeighbors = 0;
    int* m_pNeighbors = nullptr;  // adjacent vertices, ordered around the vertex
    bool m_bSelected = false;
    int m_boundary = 0;           // -1 when the vertex lies on a boundary edge
    float m_k1 = 0.0f, m_k2 = 0.0f;  // principal curvatures (never computed here)
    float m_value = 0.0f;         // scalar shown by display switch 8
};

class CTriangle {
public:
    CTriangle() = default;
    virtual ~CTriangle() = default;

    int m_vIdx[3] = {-1, -1, -1};   // corners, in file order
    int m_eIdx[3] = {-1, -1, -1};   // edge k joins corners k and (k+1) mod 3
    int m_nbIdx[3] = {-1, -1, -1};  // triangle across edge k, -1 if none
    Vector3 m_normal;
    Vector3 m_center;
    float m_area = 0.0f;
    int m_label = -1;               // segment or patch label, -1 = none
    bool m_bSelected = false;
    int m_mark = 0;                 // scratch integer of segmentation passes
    float m_value = 0.0f;           // scalar shown by display switch 9
};

class CEdge {
public:
    CEdge() = default;
    virtual ~CEdge() = default;

    int m_vIdx[2] = {-1, -1};
    int m_tIdx[2] = {-1, -1};  // creating triangle, triangle on the other side
    int m_boundary = 0;        // -1 when the edge has only one triangle
};

class CTriMesh : public CGeoModel {
public:
    CTriMesh();
    ~CTriMesh() override;

    bool LoadModel(const char* path, int format) override;
    bool SaveModel(const char* path, int format) override;
    void ClearData() override;
    void UnifyScale() override;
    bool IsValid() const override;
    void PrintInfo() override;
    void SetRenderMode(int mode) override;
    void SetDisplayFlag(int index, bool on) override;
    void ClearSelection(int kind) override;
    void ClearAllSelections() override;

    // Drawing (TriMeshDraw.cpp) and selection (TriMeshSelect.cpp).
    void DrawModel() override;
    void DrawAttributes() override;
    int SelectSingle(int x, int y, bool vertex) override;
    void SelectVerticesInRect(int x0, int y0, int x1, int y1) override;
    void SelectVerticesInCircle(int cx, int cy, int px, int py) override;
    void SelectFacesInCircle(int cx, int cy, int px, int py) override;
    void SelectFacesInRect(int x0, int y0, int x1, int y1) override;

    // A mesh from positions and corners held in memory (TriMeshFromArrays.cpp):
    // `positions` holds 3 floats per vertex, `corners` 3 0-based vertex
    // indices per triangle; `name` stands for the file path in messages and
    // file names. Then BuildFromCorners, as LoadModel after reading.
    bool LoadFromArrays(const float* positions, int nVertices, const int* corners, int nTriangles,
                        const char* name);

    // Everything LoadModel does after reading positions and corners: checks
    // them (`path` names the source in messages), then topology, box, unify
    // scale, normals, areas. False, after a message and with the mesh
    // cleared, when they give no usable mesh. `task`, when given, is told
    // when the topology is built and polled for cancel then.
    bool BuildFromCorners(const char* path, Progress::Task* task = nullptr);

    // The loading steps, in the order LoadModel runs them.
    void CopyFromObj(const IO::COBJmodel& obj);
    void CopyFromMeshData(const IO::CMeshData& data);
    // True when every triangle corner lies in 0..m_nVertices-1; the topology
    // and geometry steps rely on it (LoadModel refuses meshes without it).
    bool HasValidCorners() const;
    void BuildTopology();
    void ComputeBoundingBox();
    void ComputeNormals();
    void ComputeAreas();

    // The steps of BuildTopology (TriMeshTopology.cpp).
    void BuildVertexFaces();
    void BuildVertexNeighbors();
    void BuildEdges();
    void BuildTriangleNeighbors();
    void OrderOneRings();

    int m_nVertices = 0;
    CVertex* m_pVertices = nullptr;
    int m_nEdges = 0;
    CEdge* m_pEdges = nullptr;
    int m_nTriangles = 0;
    CTriangle* m_pTriangles = nullptr;
    float m_totalArea = 0.0f;
    int m_nPatches = 0;  // patches held in the triangles' m_label; 0 = none
};

}  // namespace Tri
