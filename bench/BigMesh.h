/*
 * bigMeshPath builds the shared file once per process through a function-local static. readSample
 * fills a Mesh from an OFF sample, splitOnceAtMidpoints is repeated until kMinTriangles is
 * reached, writeOff stores the result, and makeTorus supplies the fallback. Splitting only appends
 * positions, so earlier vertex indices stay valid.
 */
#pragma once
// The big mesh the load and over-segmentation benchmarks share: a sample
// model (bench/fetch-sample-data.sh) split 1-to-4 at edge midpoints until it
// has at least kMinTriangles triangles, written once as OFF into the data
// folder and reused; without the sample data a generated torus of that size.

#include "base/Vector3.h"
#include "io/AccessOff.h"
#include "io/MeshData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#ifndef PLEXO_BENCH_DATA_DIR
#define PLEXO_BENCH_DATA_DIR "."
#endif

namespace benchmesh {

// The torus fallback clears this bar: 720 x 720 x 2 = 1,036,800 triangles.
constexpr int kMinTriangles = 1000000;

struct Mesh {
    std::vector<Vector3> positions;
    std::vector<std::array<int, 3>> triangles;
};

// One 1-to-4 split: every edge gets its midpoint (shared by both sides),
// every triangle becomes three corner triangles and the middle one.
inline void splitOnceAtMidpoints(Mesh& mesh)
{
    std::unordered_map<std::uint64_t, int> midpoints;
    midpoints.reserve(mesh.triangles.size() * 2);
    auto midpoint = [&](int a, int b) {
        // The smaller index goes in the high 32 bits and the larger in the low bits, so edges
        // (3,7) and (7,3) map to one key and both neighbouring triangles get the same midpoint
        // vertex.
        const std::uint64_t key = (static_cast<std::uint64_t>(std::min(a, b)) << 32) |
                                  static_cast<std::uint32_t>(std::max(a, b));
        // The proposed value is the index the new position will take; only the first visit of an
        // edge appends that position.
        auto [it, added] = midpoints.try_emplace(key, static_cast<int>(mesh.positions.size()));
        if (added)
            mesh.positions.push_back((mesh.positions[a] + mesh.positions[b]) * 0.5f);
        return it->second;
    };
    std::vector<std::array<int, 3>> next;
    next.reserve(mesh.triangles.size() * 4);
    for (const auto& t : mesh.triangles) {
        const int ab = midpoint(t[0], t[1]), bc = midpoint(t[1], t[2]), ca = midpoint(t[2], t[0]);
        // Corners keep the parent's order, so orientation is preserved; 100 triangles become 400.
        next.push_back({t[0], ab, ca});
        next.push_back({t[1], bc, ab});
        next.push_back({t[2], ca, bc});
        next.push_back({ab, bc, ca});
    }
    mesh.triangles.swap(next);
}

// Appends to mesh, and returns false without touching it when the file is missing or the reader
// fails.
inline bool readSample(const std::string& path, Mesh& mesh)
{
    if (!std::filesystem::exists(path))
        return false;
    IO::CAccessOff reader;
    if (!reader.ReadMesh(path.c_str()))
        return false;
    for (const IO::CVertex& v : reader.m_meshData.m_vertices)
        mesh.positions.push_back(v.m_position);
    for (const IO::CTriangle& t : reader.m_meshData.m_triangles)
        mesh.triangles.push_back({t.m_vIdx[0], t.m_vIdx[1], t.m_vIdx[2]});
    return true;
}

// A closed torus of rings x segments x 2 triangles.
inline Mesh makeTorus(int rings, int segments)
{
    Mesh mesh;
    const float twoPi = 6.28318530718f;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // Vertex (i, j) lands at index i * segments + j; u turns around the main axis at
            // radius 1 and v around a tube of radius 0.35.
            const float u = twoPi * i / rings, v = twoPi * j / segments;
            const float r = 1.0f + 0.35f * std::cos(v);
            mesh.positions.push_back({r * std::cos(u), r * std::sin(u), 0.35f * std::sin(v)});
        }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // The modulo wraps the last ring and segment back to index 0, which closes the surface
            // with no duplicated seam vertices.
            const int a = i * segments + j, b = ((i + 1) % rings) * segments + j;
            const int c = ((i + 1) % rings) * segments + (j + 1) % segments;
            const int d = i * segments + (j + 1) % segments;
            mesh.triangles.push_back({a, b, c});
            mesh.triangles.push_back({a, c, d});
        }
    return mesh;
}

inline void writeOff(const std::string& path, const Mesh& mesh)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return;
    std::fprintf(file, "OFF\n%zu %zu 0\n", mesh.positions.size(), mesh.triangles.size());
    for (const Vector3& p : mesh.positions)
        std::fprintf(file, "%.7g %.7g %.7g\n", p.x, p.y, p.z);
    for (const auto& t : mesh.triangles)
        std::fprintf(file, "3 %d %d %d\n", t[0], t[1], t[2]);
    std::fclose(file);
}

// The big OFF file, made on first use.
inline const std::string& bigMeshPath()
{
    // The lambda runs on the first call only; later calls return the same string.
    static const std::string path = [] {
        const std::filesystem::path data = PLEXO_BENCH_DATA_DIR;
        std::filesystem::create_directories(data);
        for (const char* name : {"elephant", "bunny00"}) {
            const std::string made = (data / (std::string(name) + "-split.off")).string();
            // An existing split file is reused as it is, so a sample is split only once.
            if (std::filesystem::exists(made))
                return made;
            Mesh mesh;
            if (!readSample((data / "meshes" / (std::string(name) + ".off")).string(), mesh))
                continue;
            // For example, 20,000 triangles take three splits: 80,000, then 320,000, then
            // 1,280,000.
            while (static_cast<int>(mesh.triangles.size()) < kMinTriangles)
                splitOnceAtMidpoints(mesh);
            writeOff(made, mesh);
            return made;
        }
        // Reached only when neither sample can be read.
        const std::string made = (data / "torus-generated.off").string();
        if (!std::filesystem::exists(made)) {
            std::fprintf(stderr, "sample meshes not found in %s: using a generated torus\n",
                         data.string().c_str());
            writeOff(made, makeTorus(720, 720));
        }
        return made;
    }();
    return path;
}

}  // namespace benchmesh
