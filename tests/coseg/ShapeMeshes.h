#pragma once
// Meshes for the local-shape and conformal-factor tests: a flat grid and a
// closed ellipsoid, as segtest::MeshShape (build them with segtest::build
// or write them with segtest::offText).

#include "overseg/SegTestMeshes.h"

#include <cmath>

namespace shapetest {

// The square [0, n] x [0, n] in the plane z = 0, two triangles per cell,
// normals facing +z. Vertex (x, y) has index y (n + 1) + x.
inline segtest::MeshShape grid(int n)
{
    segtest::MeshShape m;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            m.positions.push_back({static_cast<float>(x), static_cast<float>(y), 0.0f});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x, b = a + 1, c = a + n + 2, d = a + n + 1;
            m.triangles.push_back({a, b, c});
            m.triangles.push_back({a, c, d});
        }
    return m;
}

// A closed ellipsoid with semi-axes (ax, ay, az): `rings` latitude bands of
// `segments` quads (fans at the poles), outward normals. Vertex 0 is the
// north pole (+z), the last vertex the south pole.
inline segtest::MeshShape ellipsoid(int rings, int segments, float ax = 1.0f, float ay = 1.0f, float az = 1.0f)
{
    segtest::MeshShape m;
    const double pi = 3.14159265358979323846;
    m.positions.push_back({0, 0, az});
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const double th = pi * r / rings, ph = 2 * pi * s / segments;
            m.positions.push_back({static_cast<float>(ax * std::sin(th) * std::cos(ph)),
                                   static_cast<float>(ay * std::sin(th) * std::sin(ph)),
                                   static_cast<float>(az * std::cos(th))});
        }
    m.positions.push_back({0, 0, -az});
    const int south = static_cast<int>(m.positions.size()) - 1;
    auto at = [segments](int r, int s) { return 1 + (r - 1) * segments + (s % segments); };
    for (int s = 0; s < segments; ++s)
        m.triangles.push_back({0, at(1, s), at(1, s + 1)});
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            m.triangles.push_back({at(r, s), at(r + 1, s), at(r + 1, s + 1)});
            m.triangles.push_back({at(r, s), at(r + 1, s + 1), at(r, s + 1)});
        }
    for (int s = 0; s < segments; ++s)
        m.triangles.push_back({south, at(rings - 1, s + 1), at(rings - 1, s)});
    return m;
}

// `b` appended to `a` with its indices shifted: two separate pieces.
inline segtest::MeshShape joined(segtest::MeshShape a, const segtest::MeshShape& b, const Vector3& offset)
{
    const int shift = static_cast<int>(a.positions.size());
    for (const Vector3& p : b.positions)
        a.positions.push_back(p + offset);
    for (const auto& t : b.triangles)
        a.triangles.push_back({t[0] + shift, t[1] + shift, t[2] + shift});
    return a;
}

}  // namespace shapetest
