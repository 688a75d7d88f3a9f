// PLY meshes and points through CPlyFile's per-property callbacks.
#include "io/AccessPly.h"

#include "io/PlyFile.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <new>

namespace IO {

namespace {

// x, y or z (registered number 0, 1, 2) of the vertex with the instance's
// index; the vertex list is sized from the element count before reading.
int VertexCallback(const CPlyArgument& argument)
{
    CMeshData& data = *static_cast<CMeshData*>(argument.UserData());
    const auto instance = static_cast<std::size_t>(argument.Instance());
    if (instance >= data.m_vertices.size())
        return 0;
    data.m_vertices[instance].m_position[static_cast<int>(argument.UserIndex())] =
        static_cast<float>(argument.Value());
    return 1;
}

// A corner index as an int, truncated; values no int can hold become -1,
// which the range check after reading rejects.
int ToIndex(double value)
{
    if (!(value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0))
        return -1;
    return static_cast<int>(value);
}

// Entry 0 of a face list starts a triangle, entries 1 and 2 complete it; the
// list length (entry -1) and entries from 3 on are ignored, so a polygon
// gives the triangle of its first three corners.
int FaceCallback(const CPlyArgument& argument)
{
    CMeshData& data = *static_cast<CMeshData*>(argument.UserData());
    const long entry = argument.ValueIndex();
    if (entry == 0)
        data.AddTriangle(ToIndex(argument.Value()), -1, -1);
    else if ((entry == 1 || entry == 2) && !data.m_triangles.empty())
        data.m_triangles.back().m_vIdx[entry] = ToIndex(argument.Value());
    return 1;
}

}  // namespace

// True when the vertex element has x and y; without z the model is read
// flat (z = 0) after a warning. Otherwise false after saying what is missing.
bool CAccessPly::CheckVertexProperties(const CPlyFile& ply, const char* path)
{
    const CPlyFile::Element* vertex = nullptr;
    for (const CPlyFile::Element& e : ply.Elements())
        if (e.name == "vertex" && !vertex)
            vertex = &e;
    if (!vertex) {
        std::fprintf(stderr, "No vertex element in file %s\n", path);
        return false;
    }
    auto has = [&](const char* name) {
        for (const CPlyFile::Property& p : vertex->properties)
            if (p.name == name && !p.isList)
                return true;
        return false;
    };
    for (const char* axis : {"x", "y"}) {
        if (!has(axis)) {
            std::fprintf(stderr, "No %s property in the vertex element of file %s\n", axis, path);
            return false;
        }
    }
    if (!has("z"))
        std::fprintf(stderr, "Warning: no z property in the vertex element of file %s; the model is read flat (z = 0)\n",
                     path);
    return true;
}

bool CAccessPly::ReadMesh(const char* path) { return ReadGuarded(path, true); }

bool CAccessPly::ReadPoints(const char* path) { return ReadGuarded(path, false); }

bool CAccessPly::ReadGuarded(const char* path, bool withFaces)
{
    try {
        return Read(path, withFaces);
    } catch (const std::bad_alloc&) {
        m_meshData.Clear();
        std::fprintf(stderr, "Not enough memory to read file %s\n", path);
        return false;
    }
}

bool CAccessPly::Read(const char* path, bool withFaces)
{
    m_meshData.Clear();
    CPlyFile ply;
    if (!ply.Open(path))
        return false;
    if (!ply.ReadHeader())
        return false;

    long nVertices = 0;
    const char* const axes[3] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) {
        const long count = ply.SetReadCallback("vertex", axes[k], VertexCallback, &m_meshData, k);
        if (count > nVertices)
            nVertices = count;
    }
    // The header check has bounded the counts by the file's size.
    m_meshData.m_vertices.resize(static_cast<std::size_t>(nVertices));
    if (withFaces) {
        const long nFaces = ply.SetReadCallback("face", "vertex_indices", FaceCallback, &m_meshData, 0);
        m_meshData.m_triangles.reserve(static_cast<std::size_t>(nFaces));
    }
    // What the body holds is checked first (its errors say more); then
    // what the header lacks.
    if (!ply.Read() || !CheckVertexProperties(ply, path)) {
        m_meshData.Clear();
        return false;
    }
    ply.Close();
    m_meshData.SyncCounts();

    for (int i = 0; i < m_meshData.m_nVertices; ++i) {
        const Vector3& p = m_meshData.m_vertices[static_cast<std::size_t>(i)].m_position;
        if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) {
            std::fprintf(stderr, "Vertex %d has coordinates that are not finite in file %s\n", i, path);
            m_meshData.Clear();
            return false;
        }
    }
    for (int t = 0; t < m_meshData.m_nTriangles; ++t) {
        const int* corners = m_meshData.m_triangles[static_cast<std::size_t>(t)].m_vIdx;
        for (int k = 0; k < 3; ++k) {
            if (corners[k] < 0 || corners[k] >= m_meshData.m_nVertices) {
                std::fprintf(stderr,
                             "Face %d (%d %d %d) refers to a vertex outside 0..%d in file %s\n", t,
                             corners[0], corners[1], corners[2], m_meshData.m_nVertices - 1, path);
                m_meshData.Clear();
                return false;
            }
        }
    }
    return true;
}

}  // namespace IO
