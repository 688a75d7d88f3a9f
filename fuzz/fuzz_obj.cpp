// Fuzz target: OBJ files with a material library. The input holds the OBJ
// text, optionally followed by a line "@@MTL" and the text of "lib.mtl",
// which an "mtllib lib.mtl" statement in the OBJ part can name.
#include "FuzzFiles.h"

#include "io/AccessObj.h"

#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find("@@MTL\n");
    const std::string_view obj = input.substr(0, split);
    const std::string_view mtl = split == std::string_view::npos ? std::string_view() : input.substr(split + 6);
    fuzz::WriteScratch("lib.mtl", reinterpret_cast<const std::uint8_t*>(mtl.data()), mtl.size());
    const std::string path =
        fuzz::WriteScratch("model.obj", reinterpret_cast<const std::uint8_t*>(obj.data()), obj.size());

    IO::CAccessObj reader;
    if (reader.objReadOBJ(path.c_str())) {
        // Every stored index must lie inside its array.
        const IO::COBJmodel& m = *reader.Model();
        for (const IO::COBJtriangle& t : m.m_triangles) {
            for (int k = 0; k < 3; ++k) {
                if (t.m_vIndices[k] < 1 || t.m_vIndices[k] > m.m_nVertices)
                    __builtin_trap();
                if (t.m_nIndices[k] < 0 || t.m_nIndices[k] > m.m_nNormals)
                    __builtin_trap();
                if (t.m_tIndices[k] < 0 || t.m_tIndices[k] > m.m_nTexCoords)
                    __builtin_trap();
            }
            if (t.m_material < 0 || t.m_material >= m.m_nMaterials)
                __builtin_trap();
        }
        int grouped = 0;
        for (const IO::COBJgroup* g = m.m_groups; g; g = g->m_next)
            grouped += g->m_nTriangles;
        if (grouped != m.m_nTriangles)
            __builtin_trap();
    }
    return 0;
}
