#pragma once
// IO::CAccessOff: reads OFF files into its CMeshData, as a mesh (ReadMesh) or
// as points (ReadPoints). Messages go to standard error.

#include "io/MeshData.h"

namespace IO {

class CAccessOff {
public:
    // Returns false, after printing why, when the file cannot be opened, the
    // header or a vertex/face line is malformed, or a corner index lies
    // outside the vertex range.
    bool ReadMesh(const char* path);
    bool ReadPoints(const char* path);

    CMeshData m_meshData;
};

}  // namespace IO
