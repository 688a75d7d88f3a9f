// Fuzz target: OFF files read as a mesh and as points.
#include "FuzzFiles.h"

#include "io/AccessOff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteScratch("model.off", data, size);
    IO::CAccessOff mesh;
    if (mesh.ReadMesh(path.c_str())) {
        // Whatever is accepted must be consistent.
        const IO::CMeshData& d = mesh.m_meshData;
        for (const IO::CTriangle& t : d.m_triangles)
            for (int v : t.m_vIdx)
                if (v < 0 || v >= d.m_nVertices)
                    __builtin_trap();
    }
    IO::CAccessOff points;
    points.ReadPoints(path.c_str());
    return 0;
}
