#pragma once
// Small meshes and scratch files for the geometry and reader tests: OFF text
// built from positions and corners, meshes built in memory through the same
// copy and topology steps the loader runs, and a scratch folder.

#include "geometry/TriMesh.h"
#include "io/MeshData.h"
#include "support/TempFiles.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fixtures {

using Corners = std::array<int, 3>;

struct MeshShape {
    std::vector<Vector3> positions;
    std::vector<Corners> triangles;
};

// A scratch folder removed with its contents when the object goes.
using ScratchDir = testsupport::TempDir;

using testsupport::readText;
using testsupport::writeText;

inline std::string offText(const MeshShape& mesh)
{
    std::ostringstream s;
    s.precision(9);
    s << "OFF\n" << mesh.positions.size() << " " << mesh.triangles.size() << " 0\n";
    for (const Vector3& p : mesh.positions)
        s << p.x << " " << p.y << " " << p.z << "\n";
    for (const Corners& t : mesh.triangles)
        s << "3 " << t[0] << " " << t[1] << " " << t[2] << "\n";
    return s.str();
}

// Copies the shape into `mesh` and builds its adjacency, as LoadModel does
// (without the file and without normalisation).
inline void buildMesh(Tri::CTriMesh& mesh, const MeshShape& shape)
{
    IO::CMeshData data;
    for (const Vector3& p : shape.positions)
        data.AddVertex(p);
    for (const Corners& t : shape.triangles)
        data.AddTriangle(t[0], t[1], t[2]);
    data.SyncCounts();
    mesh.CopyFromMeshData(data);
    mesh.BuildTopology();
}

// Closed, consistently oriented (outward) tetrahedron.
inline MeshShape tetrahedron()
{
    return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
            {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}};
}

inline MeshShape singleTriangle()
{
    return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}};
}

// Closed octahedron, outward orientation.
inline MeshShape octahedron()
{
    return {{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
            {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
             {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}}};
}

// Icosahedron split `levels` times 1-to-4 at edge midpoints (projected to
// the unit sphere): closed, consistently oriented, valences 5 and 6.
inline MeshShape subdividedIcosahedron(int levels)
{
    const float g = (1.0f + std::sqrt(5.0f)) / 2.0f;
    MeshShape m;
    m.positions = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0},
                   {0, -1, g}, {0, 1, g}, {0, -1, -g}, {0, 1, -g},
                   {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
    m.triangles = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                   {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                   {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                   {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int level = 0; level < levels; ++level) {
        std::vector<Corners> next;
        std::vector<std::pair<long long, int>> midpoints;
        auto midpoint = [&](int a, int b) {
            const long long key = static_cast<long long>(std::min(a, b)) * 1000000 + std::max(a, b);
            for (const auto& [k, index] : midpoints)
                if (k == key)
                    return index;
            Vector3 p = (m.positions[a] + m.positions[b]) * 0.5f;
            p.Normalize();
            m.positions.push_back(p);
            midpoints.push_back({key, static_cast<int>(m.positions.size()) - 1});
            return midpoints.back().second;
        };
        for (const Corners& t : m.triangles) {
            const int ab = midpoint(t[0], t[1]);
            const int bc = midpoint(t[1], t[2]);
            const int ca = midpoint(t[2], t[0]);
            next.push_back({t[0], ab, ca});
            next.push_back({t[1], bc, ab});
            next.push_back({t[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        m.triangles = next;
    }
    return m;
}

// Two cones on an n-gon (closed, outward): the two apexes carry n triangles
// each, so large n exercises the high-valence path of the one-ring walk.
inline MeshShape bipyramid(int n)
{
    MeshShape m;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * i / n;
        m.positions.push_back({std::cos(a), std::sin(a), 0.0f});
    }
    m.positions.push_back({0, 0, 1});
    m.positions.push_back({0, 0, -1});
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        m.triangles.push_back({i, j, n});
        m.triangles.push_back({j, i, n + 1});
    }
    return m;
}

// A fan of n triangles around vertex 0 in the z = 0 plane: a full disk when
// `closed` (vertex 0 inside), else a fan whose first and last edges are on
// the boundary (vertex 0 on the boundary).
inline MeshShape fan(int n, bool closed)
{
    MeshShape m;
    m.positions.push_back({0, 0, 0});
    const int rim = closed ? n : n + 1;
    for (int i = 0; i < rim; ++i) {
        const float a = (closed ? 6.2831853f : 3.14159265f) * i / n;
        m.positions.push_back({std::cos(a), std::sin(a), 0.0f});
    }
    for (int i = 0; i < n; ++i)
        m.triangles.push_back({0, 1 + i, 1 + (i + 1) % rim});
    return m;
}

// An open (n x n)-square grid in the z = 0 plane, two triangles per square,
// consistently oriented; diagonals alternate so valences vary.
inline MeshShape grid(int n)
{
    MeshShape m;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            m.positions.push_back({static_cast<float>(x), static_cast<float>(y), 0.0f});
    auto at = [n](int x, int y) { return y * (n + 1) + x; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int a = at(x, y), b = at(x + 1, y), c = at(x + 1, y + 1), d = at(x, y + 1);
            if ((x + y) % 2 == 0) {
                m.triangles.push_back({a, b, c});
                m.triangles.push_back({a, c, d});
            } else {
                m.triangles.push_back({a, b, d});
                m.triangles.push_back({b, c, d});
            }
        }
    return m;
}

}  // namespace fixtures
