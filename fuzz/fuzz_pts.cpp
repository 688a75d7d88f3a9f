// Fuzz target: the sample-point file of the CVT export, read for a cube of 12
// triangles, then attached to the cube's triangles. A refused file keeps no
// point; an accepted one holds only finite points, and each is attached to a
// triangle of the cube.
#include "FuzzFiles.h"

#include "coseg/CvtExporter.h"
#include "geometry/TriMesh.h"

#include <cmath>
#include <cstdio>

namespace {

const char kCube[] =
    "OFF\n8 12 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
    "3 0 2 1\n3 0 3 2\n3 4 5 6\n3 4 6 7\n3 0 1 5\n3 0 5 4\n3 1 2 6\n3 1 6 5\n3 2 3 7\n3 2 7 6\n3 3 0 4\n3 3 4 7\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Tri::CTriMesh* cube = [] {
        auto* mesh = new Tri::CTriMesh;
        const std::string path = fuzz::WriteScratch("cube.off", reinterpret_cast<const std::uint8_t*>(kCube),
                                                    sizeof kCube - 1);
        if (!mesh->LoadModel(path.c_str(), kFormatOff))
            __builtin_trap();
        std::freopen("/dev/null", "w", stdout);  // the refusals' console lines
        return mesh;
    }();
    const std::string path = fuzz::WriteScratch("samples.pts", data, size);
    CCvtExporter exporter(*cube);
    if (!exporter.loadSamplePoints(path)) {
        if (!exporter.samplePoints().empty() || !exporter.sampleTriangles().empty())
            __builtin_trap();
        return 0;
    }
    if (exporter.sampleTriangles().size() != exporter.samplePoints().size())
        __builtin_trap();
    for (const Vector3& p : exporter.samplePoints())
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            __builtin_trap();
    exporter.mapSamplesToTriangles();
    for (const int t : exporter.sampleTriangles())
        if (t < 0 || t >= cube->m_nTriangles)
            __builtin_trap();
    return 0;
}
