#pragma once
// Small meshes for the over-segmentation, co-segmentation and segmentation
// command tests: built in memory with full topology, normals and areas, or
// written as OFF text. Shared by tests/overseg, tests/coseg, tests/workbench
// and tests/batch.

#include "geometry/TriMesh.h"
#include "io/MeshData.h"

#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace segtest {

struct MeshShape {
    std::vector<Vector3> positions;
    std::vector<std::array<int, 3>> triangles;
};

// Builds `mesh` from the shape as the loader does, without normalising the
// coordinates.
inline void build(Tri::CTriMesh& mesh, const MeshShape& shape)
{
    IO::CMeshData data;
    for (const Vector3& p : shape.positions)
        data.AddVertex(p);
    for (const auto& t : shape.triangles)
        data.AddTriangle(t[0], t[1], t[2]);
    data.SyncCounts();
    mesh.CopyFromMeshData(data);
    mesh.BuildTopology();
    mesh.ComputeNormals();
    mesh.ComputeAreas();
}

inline std::string offText(const MeshShape& shape)
{
    std::ostringstream s;
    s.precision(9);
    s << "OFF\n" << shape.positions.size() << " " << shape.triangles.size() << " 0\n";
    for (const Vector3& p : shape.positions)
        s << p.x << " " << p.y << " " << p.z << "\n";
    for (const auto& t : shape.triangles)
        s << "3 " << t[0] << " " << t[1] << " " << t[2] << "\n";
    return s.str();
}

// Unit cube, outward normals; triangles 2f and 2f+1 make face f (bottom,
// top, front, back, left, right).
inline MeshShape cube()
{
    return {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
            {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
             {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}}};
}

// An open strip: the polyline `profile` of (x, z) points extruded along y
// from 0 to 1, normals facing up. Segment i is the quad of triangles 2i and
// 2i+1; a profile bending upward makes a concave crease, downward a convex
// one.
inline MeshShape strip(const std::vector<std::pair<float, float>>& profile)
{
    MeshShape m;
    for (const auto& [x, z] : profile) {
        m.positions.push_back({x, 0, z});
        m.positions.push_back({x, 1, z});
    }
    for (int i = 0; i + 1 < static_cast<int>(profile.size()); ++i) {
        const int a0 = 2 * i, a1 = 2 * i + 1, b0 = 2 * i + 2, b1 = 2 * i + 3;
        m.triangles.push_back({a0, b0, b1});
        m.triangles.push_back({a0, b1, a1});
    }
    return m;
}

// Flat, then rising (a concave crease at x = 1), then flat again (a convex
// crease at x = 2).
inline MeshShape valleyRidgeStrip()
{
    return strip({{0, 0}, {1, 0}, {2, 1}, {3, 1}});
}

inline MeshShape tetrahedron(float dx = 0.0f)
{
    return {{{dx + 0, 0, 0}, {dx + 1, 0, 0}, {dx + 0, 1, 0}, {dx + 0, 0, 1}},
            {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}};
}

// Two separate tetrahedra in one mesh (triangles 0-3 and 4-7).
inline MeshShape twoTetrahedra()
{
    MeshShape a = tetrahedron(0.0f);
    const MeshShape b = tetrahedron(3.0f);
    for (const Vector3& p : b.positions)
        a.positions.push_back(p);
    for (const auto& t : b.triangles)
        a.triangles.push_back({t[0] + 4, t[1] + 4, t[2] + 4});
    return a;
}

// A regular octahedron (apexes at z = +-1, equator corners at (+-1, 0, 0)
// and (0, +-1, 0)) with every face split into k x k triangles; outward
// normals. The equator is a closed crease, as are the eight slanted edges.
// Triangles of the upper half come first.
inline MeshShape subdividedOctahedron(int k)
{
    const Vector3 corners[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    MeshShape m;
    std::map<std::array<long, 3>, int> index;
    auto vertex = [&](const Vector3& p) {
        const std::array<long, 3> key{std::lround(p.x * 1e5), std::lround(p.y * 1e5), std::lround(p.z * 1e5)};
        const auto found = index.find(key);
        if (found != index.end())
            return found->second;
        m.positions.push_back(p);
        return index[key] = static_cast<int>(m.positions.size()) - 1;
    };
    for (float apexZ : {1.0f, -1.0f}) {
        const Vector3 apex{0, 0, apexZ};
        for (int f = 0; f < 4; ++f) {
            // Counter-clockwise seen from outside.
            Vector3 a = corners[f], b = corners[(f + 1) % 4];
            if (apexZ < 0)
                std::swap(a, b);
            // Point (i, j) = apex + i/k (a - apex) + j/k (b - apex), i + j <= k.
            auto at = [&](int i, int j) {
                const float s = float(i) / float(k), t = float(j) / float(k);
                return vertex({apex.x + s * (a.x - apex.x) + t * (b.x - apex.x),
                               apex.y + s * (a.y - apex.y) + t * (b.y - apex.y),
                               apex.z + s * (a.z - apex.z) + t * (b.z - apex.z)});
            };
            for (int i = 0; i < k; ++i)
                for (int j = 0; i + j < k; ++j) {
                    m.triangles.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
                    if (i + j + 1 < k)
                        m.triangles.push_back({at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
                }
        }
    }
    return m;
}

inline std::vector<int> labelsOf(const Tri::CTriMesh& mesh)
{
    std::vector<int> labels;
    for (int i = 0; i < mesh.m_nTriangles; ++i)
        labels.push_back(mesh.m_pTriangles[i].m_label);
    return labels;
}

inline void setLabels(Tri::CTriMesh& mesh, const std::vector<int>& labels)
{
    for (int i = 0; i < mesh.m_nTriangles; ++i)
        mesh.m_pTriangles[i].m_label = labels[i];
}

}  // namespace segtest
