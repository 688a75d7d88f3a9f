// Tri::CTriMesh: loading (read, topology, box, unify scale, normals, areas),
// saving as OBJ, the summary, the render/selection state and the per-triangle
// geometry. Adjacency building lives in TriMeshTopology.cpp, drawing and
// picking in TriMeshDraw.cpp and TriMeshSelect.cpp.

#include "geometry/TriMesh.h"

#include "base/Progress.h"
#include "geometry/ReadByFormat.h"
#include "io/AtomicFile.h"
#include "io/MeshData.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <vector>

namespace Tri {

CVertex::~CVertex()
{
    delete[] m_pFaces;
    delete[] m_pNeighbors;
}

CTriMesh::CTriMesh()
{
    m_modelType = kModelTriMesh;
}

CTriMesh::~CTriMesh()
{
    ClearData();
}

// Loads `path` with the reader of `format` (1 OBJ, 2 PLY, 3 OFF) and builds
// everything the commands need. Returns false, after a console message, when the file cannot be read or gives no usable
// mesh; the model is then left empty.
bool CTriMesh::LoadModel(const char* path, int format)
{
    ClearData();
    // Polled between the steps; a cancel leaves the half-built model to its
    // owner, which discards it.
    Progress::Task task("loading", 3);
    if (!ReadByFormat(*this, path, format, /*asPoints=*/false, "mesh"))
        return false;
    SetSource(path, format);
    task.Set(1);
    task.Checkpoint();
    return BuildFromCorners(path, &task);
}

bool CTriMesh::BuildFromCorners(const char* path, Progress::Task* task)
{
    // Every reader's corners are checked here as well, so no later step can
    // index outside the vertex array.
    if (m_nVertices <= 0 || m_nTriangles <= 0 || !HasValidCorners()) {
        if (m_nVertices <= 0)
            std::fprintf(stderr, "No vertices in file %s\n", path);
        else if (m_nTriangles <= 0)
            std::fprintf(stderr, "No faces in file %s: it is not a mesh (open it as a point cloud)\n", path);
        else
            std::fprintf(stderr, "Triangle corners outside 0..%d in file %s\n", m_nVertices - 1,
                         path);
        ClearData();
        return false;
    }

    BuildTopology();
    if (task) {
        task->Set(2);
        task->Checkpoint();
    }
    ComputeBoundingBox();
    // All positions coinciding would give an infinite scale factor; such a
    // mesh is refused rather than filled with NaNs.
    if (!HasScalableExtent()) {
        ClearData();
        return false;
    }
    UnifyScale();
    ComputeNormals();
    ComputeAreas();
    return IsValid();
}

// Writes the normalised vertices and the triangles (1-based) as OBJ text.
// Only OBJ can be written: any other format leaves `path` untouched (it may
// well be the very file the mesh came from) and reports failure.
bool CTriMesh::SaveModel(const char* path, int format)
{
    if (format != kFormatObj) {
        std::fprintf(stderr, "Only the OBJ format can be written; nothing saved to %s\n", path);
        return false;
    }
    // Through a temporary file: a failed write (a full disk) is a failed
    // save that leaves any old file as it was, not half a model.
    IO::AtomicFile out;
    if (!out.Open(path)) {
        std::fprintf(stderr, "Unable to write file %s\n", path);
        return false;
    }
    std::FILE* file = out.Stream();
    for (int i = 0; i < m_nVertices; ++i) {
        const Vector3& p = m_pVertices[i].m_position;
        std::fprintf(file, "v %f %f %f\n", p.x, p.y, p.z);
    }
    for (int i = 0; i < m_nTriangles; ++i) {
        const int* v = m_pTriangles[i].m_vIdx;
        std::fprintf(file, "f %d %d %d\n", v[0] + 1, v[1] + 1, v[2] + 1);
    }
    if (!out.Commit()) {
        std::fprintf(stderr, "Unable to write file %s\n", path);
        return false;
    }
    return true;
}

// Frees the three arrays (each record frees its own lists) and zeroes the
// counts. m_totalArea and m_nPatches are left as they are.
void CTriMesh::ClearData()
{
    delete[] m_pVertices;
    delete[] m_pEdges;
    delete[] m_pTriangles;
    m_pVertices = nullptr;
    m_pEdges = nullptr;
    m_pTriangles = nullptr;
    m_nVertices = m_nEdges = m_nTriangles = 0;
}

void CTriMesh::UnifyScale()
{
    UnifyScaleOf(m_nVertices, [this](int i) -> Vector3& { return m_pVertices[i].m_position; });
}

bool CTriMesh::IsValid() const
{
    return m_pVertices && m_pEdges && m_pTriangles && m_nVertices > 0 && m_nEdges > 0 &&
           m_nTriangles > 0;
}

void CTriMesh::PrintInfo()
{
    std::cout << "\n--------------------------------------------------\n";
    std::cout << "Load TRIANGULAR MESH successfully!\n";
    std::cout << " File name: \"" << m_fileName << "\",\tFile format: " << m_fileFormat
              << std::endl;
    std::cout << " #Vertex = " << m_nVertices << ", #Triangle = " << m_nTriangles
              << ", #Edges = " << m_nEdges << std::endl;
    std::cout << " unify scale = " << m_scale << std::endl;
    std::cout << " b-box : max = " << m_bboxMax.x << ", " << m_bboxMax.y << ", " << m_bboxMax.z
              << "\n";
    std::cout << " b-box : min = " << m_bboxMin.x << ", " << m_bboxMin.y << ", " << m_bboxMin.z
              << "\n";
    std::cout << " Original Center = " << m_center.x << ", " << m_center.y << ", " << m_center.z
              << "\n";
    std::cout << "--------------------------------------------------\n";
}

void CTriMesh::SetRenderMode(int mode)
{
    m_renderMode = mode;
}

void CTriMesh::SetDisplayFlag(int index, bool on)
{
    if (index >= 0 && index < kDisplayFlagCount)
        m_displayFlags[index] = on;
}

// Kind -1 clears the vertex marks, kind 1 the triangle marks; other kinds do
// nothing.
void CTriMesh::ClearSelection(int kind)
{
    if (kind == -1) {
        for (int i = 0; i < m_nVertices; ++i)
            m_pVertices[i].m_bSelected = false;
    } else if (kind == 1) {
        for (int i = 0; i < m_nTriangles; ++i)
            m_pTriangles[i].m_bSelected = false;
    }
}

void CTriMesh::ClearAllSelections()
{
    ClearSelection(-1);
    ClearSelection(1);
}

// Takes the reader's positions and 0-based corners into fresh arrays; any
// earlier content of the mesh is released first.
void CTriMesh::CopyFromMeshData(const IO::CMeshData& data)
{
    ClearData();
    const int nVertices = static_cast<int>(data.m_vertices.size());
    const int nTriangles = static_cast<int>(data.m_triangles.size());
    if (nVertices > 0) {
        m_pVertices = new CVertex[nVertices];
        m_nVertices = nVertices;
        for (int i = 0; i < nVertices; ++i)
            m_pVertices[i].m_position = data.m_vertices[i].m_position;
    }
    if (nTriangles > 0) {
        m_pTriangles = new CTriangle[nTriangles];
        m_nTriangles = nTriangles;
        for (int j = 0; j < nTriangles; ++j)
            for (int k = 0; k < 3; ++k)
                m_pTriangles[j].m_vIdx[k] = data.m_triangles[j].m_vIdx[k];
    }
}

bool CTriMesh::HasValidCorners() const
{
    for (int t = 0; t < m_nTriangles; ++t)
        for (int k = 0; k < 3; ++k) {
            const int v = m_pTriangles[t].m_vIdx[k];
            if (v < 0 || v >= m_nVertices)
                return false;
        }
    return true;
}

void CTriMesh::ComputeBoundingBox()
{
    ComputeBoundingBoxOf(m_nVertices,
                         [this](int i) -> const Vector3& { return m_pVertices[i].m_position; });
}

namespace {

// All vertex positions in one flat array: the per-triangle passes read three
// scattered positions each, and 12-byte entries keep far more of them in
// cache than the full vertex records.
std::vector<Vector3> flatPositions(const CVertex* vertices, int nVertices)
{
    std::vector<Vector3> positions(static_cast<std::size_t>(std::max(0, nVertices)));
    for (int i = 0; i < nVertices; ++i)
        positions[i] = vertices[i].m_position;
    return positions;
}

}  // namespace

// Triangle centroids (scaled by the float 0.33333, as every stored feature
// file was computed with it), unit triangle normals, and unit vertex normals
// as the plain sum of the normals of the vertex's triangles in list order. A
// vertex of zero triangles keeps a zero normal.
void CTriMesh::ComputeNormals()
{
    const std::vector<Vector3> positions = flatPositions(m_pVertices, m_nVertices);
    std::vector<Vector3> normals(static_cast<std::size_t>(std::max(0, m_nTriangles)));
    for (int t = 0; t < m_nTriangles; ++t) {
        CTriangle& tri = m_pTriangles[t];
        const Vector3& p0 = positions[tri.m_vIdx[0]];
        const Vector3& p1 = positions[tri.m_vIdx[1]];
        const Vector3& p2 = positions[tri.m_vIdx[2]];
        tri.m_center = (p0 + p1 + p2) * 0.33333f;
        Vector3 normal = (p1 - p0).Cross(p2 - p0);
        normal.Normalize();
        tri.m_normal = normal;
        normals[t] = normal;
    }
    for (int i = 0; i < m_nVertices; ++i) {
        CVertex& v = m_pVertices[i];
        Vector3 sum;
        for (int j = 0; j < v.m_nFaces; ++j)
            sum += normals[v.m_pFaces[j]];
        sum.Normalize();
        v.m_normal = sum;
    }
}

// Triangle areas and their sum (in triangle order) in m_totalArea.
void CTriMesh::ComputeAreas()
{
    const std::vector<Vector3> positions = flatPositions(m_pVertices, m_nVertices);
    m_totalArea = 0.0f;
    for (int t = 0; t < m_nTriangles; ++t) {
        CTriangle& tri = m_pTriangles[t];
        const Vector3& p0 = positions[tri.m_vIdx[0]];
        const Vector3& p1 = positions[tri.m_vIdx[1]];
        const Vector3& p2 = positions[tri.m_vIdx[2]];
        tri.m_area = 0.5f * (p0 - p1).Cross(p0 - p2).Length();
        m_totalArea += tri.m_area;
    }
}

}  // namespace Tri
