// PLY meshes and points through CPlyFile's per-property callbacks.
// Face lists are split into triangle fans; one console line says how many
// polygons were split.
#include "io/AccessPly.h"

#include "base/Console.h"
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

// What the face callback keeps between the entries of one face list.
struct FaceFan {
    CMeshData* data = nullptr;
    int first = -1, previous = -1;  // corners 0 and k - 1 of the current face
    long faces = 0;                 // faces begun
    long firstShortFace = -1;       // the first face of fewer than three corners
    long firstBadFace = -1;         // the first face with a corner outside the vertices
    int badCorner = 0;              // that corner
    int polygons = 0;               // faces of more than three corners
};

// A face list becomes the fan (0, 1, 2), (0, 2, 3), ... of its corners, as
// OBJ polygons do: the list length (entry -1) begins a face, entry 0 and 1
// are remembered and every later entry closes one triangle.
int FaceCallback(const CPlyArgument& argument)
{
    FaceFan& fan = *static_cast<FaceFan*>(argument.UserData());
    const long entry = argument.ValueIndex();
    const int corner = entry >= 0 ? ToIndex(argument.Value()) : 0;
    if (entry < 0) {
        if (argument.Length() < 3 && fan.firstShortFace < 0)
            fan.firstShortFace = fan.faces;
        if (argument.Length() > 3)
            ++fan.polygons;
        ++fan.faces;
    } else if (entry == 0) {
        fan.first = corner;
    } else if (entry >= 2) {
        fan.data->AddTriangle(fan.first, fan.previous, corner);
    }
    if (entry >= 0) {
        fan.previous = corner;
        // The vertex list is sized from the header before the body is read.
        if ((corner < 0 || static_cast<std::size_t>(corner) >= fan.data->m_vertices.size()) && fan.firstBadFace < 0) {
            fan.firstBadFace = fan.faces - 1;
            fan.badCorner = corner;
        }
    }
    return 1;
}

// The face element's list of corner indices: "vertex_indices", or
// "vertex_index" as some exporters name it; null when it has neither.
const char* FaceListName(const CPlyFile& ply)
{
    for (const CPlyFile::Element& e : ply.Elements()) {
        if (e.name != "face")
            continue;
        for (const char* name : {"vertex_indices", "vertex_index"})
            for (const CPlyFile::Property& p : e.properties)
                if (p.isList && p.name == name)
                    return name;
        return nullptr;
    }
    return nullptr;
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
    FaceFan fan;
    fan.data = &m_meshData;
    if (withFaces) {
        if (const char* list = FaceListName(ply)) {
            const long nFaces = ply.SetReadCallback("face", list, FaceCallback, &fan, 0);
            m_meshData.m_triangles.reserve(static_cast<std::size_t>(nFaces));
        }
    }
    // What the body holds is checked first (its errors say more); then
    // what the header lacks.
    if (!ply.Read() || !CheckVertexProperties(ply, path)) {
        m_meshData.Clear();
        return false;
    }
    ply.Close();
    m_meshData.SyncCounts();
    if (fan.firstShortFace >= 0) {
        Console::SayErrorF("Face %ld has fewer than three corners in file %s\n", fan.firstShortFace, path);
        m_meshData.Clear();
        return false;
    }

    for (int i = 0; i < m_meshData.m_nVertices; ++i) {
        const Vector3& p = m_meshData.m_vertices[static_cast<std::size_t>(i)].m_position;
        if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) {
            std::fprintf(stderr, "Vertex %d has coordinates that are not finite in file %s\n", i, path);
            m_meshData.Clear();
            return false;
        }
    }
    if (fan.firstBadFace >= 0) {
        Console::SayErrorF("Face %ld refers to vertex %d outside 0..%d in file %s\n", fan.firstBadFace, fan.badCorner,
                           m_meshData.m_nVertices - 1, path);
        m_meshData.Clear();
        return false;
    }
    if (fan.polygons > 0)
        Console::SayF("%d polygons split into triangles in file %s\n", fan.polygons, path);
    return true;
}

}  // namespace IO
