#pragma once
// IO::CAccessPly: reads PLY files into its CMeshData, as a mesh (ReadMesh:
// vertices and triangles) or as points (ReadPoints: vertices only). Vertex
// positions come from the "x", "y", "z" properties of the element "vertex",
// matched by name, so their order in the file does not matter; triangles
// come from the list "vertex_indices" (or "vertex_index") of the element
// "face", a polygon split into the fan of its corners. Everything else in
// the file is skipped.

#include "io/MeshData.h"

namespace IO {

class CPlyFile;

class CAccessPly {
public:
    // Return false when the file cannot be opened or is not a readable PLY
    // file (the reason is printed as "RPly: ..." on standard error), when
    // the vertex element or its x or y property is missing, when a face
    // has fewer than three corners or a corner lies outside the vertex
    // range (each reported naming the file). Without a z property the vertices are read flat after a
    // warning.
    bool ReadMesh(const char* path);
    bool ReadPoints(const char* path);

    CMeshData m_meshData;

private:
    bool ReadGuarded(const char* path, bool withFaces);  // out of memory -> false
    bool Read(const char* path, bool withFaces);
    static bool CheckVertexProperties(const CPlyFile& ply, const char* path);
};

}  // namespace IO
