#pragma once
// Closed round meshes whose curvatures and thickness are known: a sphere
// (a subdivided icosahedron pushed onto the sphere) and a capped cylinder,
// as segtest::MeshShape (build them with segtest::build). Outward normals.

#include "overseg/SegTestMeshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace roundtest {

// Sphere of radius `radius` about the origin: the icosahedron with every
// face split into 4, `levels` times (20 * 4^levels triangles).
inline segtest::MeshShape sphere(int levels, float radius = 1.0f)
{
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<std::array<double, 3>> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                            {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                         {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    auto unit = [](std::array<double, 3> v) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return std::array<double, 3>{v[0] / l, v[1] / l, v[2] / l};
    };
    for (auto& v : p)
        v = unit(v);
    for (int level = 0; level < levels; ++level) {
        std::map<std::pair<int, int>, int> middle;
        auto mid = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            const auto found = middle.find(key);
            if (found != middle.end())
                return found->second;
            p.push_back(unit({p[a][0] + p[b][0], p[a][1] + p[b][1], p[a][2] + p[b][2]}));
            return middle[key] = static_cast<int>(p.size()) - 1;
        };
        std::vector<std::array<int, 3>> next;
        for (const auto& tri : f) {
            const int ab = mid(tri[0], tri[1]), bc = mid(tri[1], tri[2]), ca = mid(tri[2], tri[0]);
            next.push_back({tri[0], ab, ca});
            next.push_back({tri[1], bc, ab});
            next.push_back({tri[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        f.swap(next);
    }
    segtest::MeshShape m;
    for (const auto& v : p)
        m.positions.push_back({static_cast<float>(radius * v[0]), static_cast<float>(radius * v[1]),
                               static_cast<float>(radius * v[2])});
    m.triangles = f;
    return m;
}

// Cylinder of radius `radius` along z from -length/2 to length/2, `segments`
// vertices round each of its rings (ring spacing close to the spacing round
// the circle, so the triangles are nearly equilateral) and each cap a fan
// about its centre vertex. Vertex ring k has z = -length/2 + k * length /
// (rings - 1); the two centres come last.
inline segtest::MeshShape cylinder(float radius, float length, int segments)
{
    const double pi = 3.14159265358979323846;
    const int rings = std::max(2, static_cast<int>(std::lround(length / (2 * pi * radius / segments))) + 1);
    segtest::MeshShape m;
    for (int k = 0; k < rings; ++k) {
        const double z = -length / 2.0 + k * static_cast<double>(length) / (rings - 1);
        const double shift = (k % 2) * 0.5;  // staggered rings: nearly equilateral triangles
        for (int s = 0; s < segments; ++s) {
            const double a = 2 * pi * (s + shift) / segments;
            m.positions.push_back({static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a)),
                                   static_cast<float>(z)});
        }
    }
    auto at = [segments](int k, int s) { return k * segments + ((s % segments) + segments) % segments; };
    for (int k = 0; k + 1 < rings; ++k)
        for (int s = 0; s < segments; ++s) {
            if (k % 2 == 0) {
                m.triangles.push_back({at(k, s), at(k, s + 1), at(k + 1, s)});
                m.triangles.push_back({at(k, s + 1), at(k + 1, s + 1), at(k + 1, s)});
            } else {
                m.triangles.push_back({at(k, s), at(k, s + 1), at(k + 1, s + 1)});
                m.triangles.push_back({at(k, s), at(k + 1, s + 1), at(k + 1, s)});
            }
        }
    const int bottom = static_cast<int>(m.positions.size());
    m.positions.push_back({0, 0, -length / 2});
    const int top = bottom + 1;
    m.positions.push_back({0, 0, length / 2});
    for (int s = 0; s < segments; ++s) {
        m.triangles.push_back({bottom, at(0, s + 1), at(0, s)});
        m.triangles.push_back({top, at(rings - 1, s), at(rings - 1, s + 1)});
    }
    return m;
}

}  // namespace roundtest
