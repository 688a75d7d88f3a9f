#pragma once
// Meshes for the geodesic tests, as flat arrays (x, y, z per vertex; three
// vertex indices per face): planar squares with regular and irregular
// triangulations, a subdivided cube surface, curved surfaces, and a helper
// that copies such arrays into a Tri::CTriMesh by hand.

#include "geometry/TriMesh.h"

#include <cmath>
#include <random>
#include <vector>

namespace geofix {

struct FlatMesh {
    std::vector<double> coords;
    std::vector<unsigned> faces;
    size_t vertexCount() const { return coords.size() / 3; }
    size_t faceCount() const { return faces.size() / 3; }
    const double* vertex(size_t i) const { return &coords[3 * i]; }
    unsigned add(double x, double y, double z)
    {
        coords.insert(coords.end(), {x, y, z});
        return static_cast<unsigned>(vertexCount() - 1);
    }
    void face(unsigned a, unsigned b, unsigned c) { faces.insert(faces.end(), {a, b, c}); }
};

inline double distance3(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// The unit square split into n x n cells. With `jitter` > 0 the interior
// vertices move randomly by up to jitter * cell size and each cell's diagonal
// is chosen at random, giving an irregular triangulation of the same square.
inline FlatMesh square(int n, double jitter = 0.0, unsigned seed = 1)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> offset(-jitter, jitter);
    std::bernoulli_distribution coin(0.5);
    FlatMesh m;
    const double h = 1.0 / n;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            double px = x * h, py = y * h;
            if (jitter > 0.0 && x > 0 && x < n && y > 0 && y < n) {
                px += offset(rng) * h;
                py += offset(rng) * h;
            }
            m.add(px, py, 0.0);
        }
    auto at = [n](int x, int y) { return static_cast<unsigned>(y * (n + 1) + x); };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const unsigned a = at(x, y), b = at(x + 1, y), c = at(x + 1, y + 1), d = at(x, y + 1);
            const bool flip = jitter > 0.0 ? coin(rng) : (x + y) % 2 == 1;
            if (!flip) {
                m.face(a, b, c);
                m.face(a, c, d);
            } else {
                m.face(a, b, d);
                m.face(b, c, d);
            }
        }
    return m;
}

// The surface of the unit cube [0,1]^3, each face split into n x n cells
// (two triangles each), vertices shared along the cube's edges.
inline FlatMesh cube(int n)
{
    FlatMesh m;
    std::vector<long long> keys;
    std::vector<unsigned> ids;
    auto vertex = [&](int i, int j, int k) {
        const long long key = (static_cast<long long>(i) * (n + 1) + j) * (n + 1) + k;
        for (size_t s = 0; s < keys.size(); ++s)
            if (keys[s] == key)
                return ids[s];
        keys.push_back(key);
        ids.push_back(m.add(static_cast<double>(i) / n, static_cast<double>(j) / n,
                            static_cast<double>(k) / n));
        return ids.back();
    };
    // Each face: a fixed axis at 0 or n, two running axes.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side <= n; side += n)
            for (int u = 0; u < n; ++u)
                for (int v = 0; v < n; ++v) {
                    auto at = [&](int a, int b) {
                        int c[3];
                        c[axis] = side;
                        c[(axis + 1) % 3] = a;
                        c[(axis + 2) % 3] = b;
                        return vertex(c[0], c[1], c[2]);
                    };
                    const unsigned p = at(u, v), q = at(u + 1, v), r = at(u + 1, v + 1), s = at(u, v + 1);
                    if ((u + v) % 2 == 0) {
                        m.face(p, q, r);
                        m.face(p, r, s);
                    } else {
                        m.face(p, q, s);
                        m.face(q, r, s);
                    }
                }
    return m;
}

// A bumpy open height field over [0,1]^2 (n x n cells): curved, with
// saddles, hills and a boundary.
inline FlatMesh bumps(int n, double amplitude = 0.15)
{
    FlatMesh m = square(n, 0.25, 7);
    for (size_t i = 0; i < m.vertexCount(); ++i) {
        const double x = m.coords[3 * i], y = m.coords[3 * i + 1];
        m.coords[3 * i + 2] = amplitude * (std::sin(2 * M_PI * x) * std::cos(3 * M_PI * y) + 0.5 * x * y);
    }
    return m;
}

// A closed sphere-like surface: an octahedron split `levels` times, pushed
// to the unit sphere and squashed along z (so that it is not too regular).
inline FlatMesh ellipsoid(int levels)
{
    FlatMesh m;
    m.add(1, 0, 0), m.add(-1, 0, 0), m.add(0, 1, 0), m.add(0, -1, 0), m.add(0, 0, 1), m.add(0, 0, -1);
    const unsigned tri[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                                {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    for (auto& t : tri)
        m.face(t[0], t[1], t[2]);
    for (int level = 0; level < levels; ++level) {
        std::vector<unsigned> next;
        std::vector<std::pair<unsigned long long, unsigned>> mids;
        auto mid = [&](unsigned a, unsigned b) {
            const unsigned long long key = (static_cast<unsigned long long>(std::min(a, b)) << 32) | std::max(a, b);
            for (auto& [k, id] : mids)
                if (k == key)
                    return id;
            const double* p = m.vertex(a);
            const double* q = m.vertex(b);
            double c[3] = {(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2};
            const double len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
            const unsigned id = m.add(c[0] / len, c[1] / len, c[2] / len);
            mids.push_back({key, id});
            return id;
        };
        const std::vector<unsigned> faces = m.faces;
        for (size_t f = 0; f < faces.size(); f += 3) {
            const unsigned a = faces[f], b = faces[f + 1], c = faces[f + 2];
            const unsigned ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        m.faces = next;
    }
    for (size_t i = 0; i < m.vertexCount(); ++i)
        m.coords[3 * i + 2] *= 0.6;
    return m;
}

// Appends a copy of `b`, moved by (dx, 0, 0), as a second component.
inline FlatMesh joined(const FlatMesh& a, const FlatMesh& b, double dx)
{
    FlatMesh m = a;
    const unsigned base = static_cast<unsigned>(a.vertexCount());
    for (size_t i = 0; i < b.vertexCount(); ++i)
        m.add(b.coords[3 * i] + dx, b.coords[3 * i + 1], b.coords[3 * i + 2]);
    for (unsigned f : b.faces)
        m.faces.push_back(f + base);
    return m;
}

// Fills the vertex and triangle arrays of a CTriMesh by hand (positions and
// corners only: all the geodesic wrapper reads).
inline void fillTriMesh(Tri::CTriMesh& mesh, const FlatMesh& m)
{
    mesh.ClearData();
    mesh.m_nVertices = static_cast<int>(m.vertexCount());
    mesh.m_pVertices = new Tri::CVertex[m.vertexCount()];
    for (size_t i = 0; i < m.vertexCount(); ++i)
        mesh.m_pVertices[i].m_position =
            Vector3(static_cast<float>(m.coords[3 * i]), static_cast<float>(m.coords[3 * i + 1]),
                    static_cast<float>(m.coords[3 * i + 2]));
    mesh.m_nTriangles = static_cast<int>(m.faceCount());
    mesh.m_pTriangles = new Tri::CTriangle[m.faceCount()];
    for (size_t j = 0; j < m.faceCount(); ++j)
        for (int k = 0; k < 3; ++k)
            mesh.m_pTriangles[j].m_vIdx[k] = static_cast<int>(m.faces[3 * j + k]);
}

// The same mesh with its coordinates rounded to float, as a CTriMesh holds
// them (so that expected values match what the wrapper sees).
inline FlatMesh roundedToFloat(FlatMesh m)
{
    for (double& c : m.coords)
        c = static_cast<float>(c);
    return m;
}

}  // namespace geofix
