// Adjacency of Tri::CTriMesh: vertex -> triangles, vertex -> neighbours,
// edges with their two triangles, triangle -> neighbours, and the rotational
// order of every vertex's lists.
//
// All passes use flat arrays and are linear in the number of triangles times
// the vertex valence. They never index outside an array, whatever the input:
// an edge shared by three or more triangles, a vertex whose triangles form
// several fans, a triangle that names a vertex twice or an inconsistently
// oriented neighbourhood all give well-formed (if less meaningful) lists.
// Precondition: every corner lies in 0..m_nVertices-1 (HasValidCorners).

#include "geometry/TriMesh.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Tri {

namespace {

// Corner triples of all triangles in one flat array (12 bytes per triangle),
// so the scans below touch far less memory than the full records.
std::vector<int> flatCorners(const CTriangle* triangles, int nTriangles)
{
    std::vector<int> corners(static_cast<std::size_t>(nTriangles) * 3);
    for (int t = 0; t < nTriangles; ++t)
        for (int k = 0; k < 3; ++k)
            corners[3 * static_cast<std::size_t>(t) + k] = triangles[t].m_vIdx[k];
    return corners;
}

// The first edge slot s of a triangle (s joins corners s and (s+1) mod 3)
// whose ends are a and b in either order, or -1.
int slotJoining(const int* c, int a, int b)
{
    for (int s = 0; s < 3; ++s) {
        const int x = c[s];
        const int y = c[s == 2 ? 0 : s + 1];
        if ((x == a && y == b) || (x == b && y == a))
            return s;
    }
    return -1;
}

// Plain edge record used while edges are collected.
struct EdgeRecord {
    int v0, v1;
    int t0, t1;
};

}  // namespace

// Builds all adjacency in order. Does nothing (after a message) when a
// corner lies outside the vertex array.
void CTriMesh::BuildTopology()
{
    if (!HasValidCorners()) {
        std::fprintf(stderr, "Triangle corners outside 0..%d: no adjacency built for %s\n",
                     m_nVertices - 1, m_filePath.c_str());
        return;
    }
    BuildVertexFaces();
    BuildVertexNeighbors();
    BuildEdges();
    BuildTriangleNeighbors();
    OrderOneRings();
}

// Every vertex's incident triangles in increasing index order; a triangle
// naming the vertex twice is listed twice. Counting first and filling second
// gives exactly the order of appending triangle by triangle.
void CTriMesh::BuildVertexFaces()
{
    for (int v = 0; v < m_nVertices; ++v) {
        CVertex& vert = m_pVertices[v];
        delete[] vert.m_pFaces;
        vert.m_pFaces = nullptr;
        vert.m_nFaces = 0;
    }
    for (int t = 0; t < m_nTriangles; ++t)
        for (int k = 0; k < 3; ++k)
            ++m_pVertices[m_pTriangles[t].m_vIdx[k]].m_nFaces;
    for (int v = 0; v < m_nVertices; ++v) {
        CVertex& vert = m_pVertices[v];
        if (vert.m_nFaces > 0)
            vert.m_pFaces = new int[vert.m_nFaces];
    }
    std::vector<int> filled(m_nVertices, 0);
    for (int t = 0; t < m_nTriangles; ++t)
        for (int k = 0; k < 3; ++k) {
            const int v = m_pTriangles[t].m_vIdx[k];
            m_pVertices[v].m_pFaces[filled[v]++] = t;
        }
}

// Every vertex's neighbours in order of first appearance when its triangles
// are read in list order, corners 0, 1, 2. A vertex of zero triangles keeps
// a null list.
void CTriMesh::BuildVertexNeighbors()
{
    const std::vector<int> corners = flatCorners(m_pTriangles, m_nTriangles);
    // seenBy[w] == v: w is v itself or already in v's list.
    std::vector<int> seenBy(m_nVertices, -1);
    std::vector<int> ring;
    for (int v = 0; v < m_nVertices; ++v) {
        CVertex& vert = m_pVertices[v];
        delete[] vert.m_pNeighbors;
        vert.m_pNeighbors = nullptr;
        vert.m_nNeighbors = 0;
        if (vert.m_nFaces <= 0)
            continue;
        ring.clear();
        seenBy[v] = v;
        for (int j = 0; j < vert.m_nFaces; ++j) {
            const int* c = &corners[3 * static_cast<std::size_t>(vert.m_pFaces[j])];
            for (int k = 0; k < 3; ++k) {
                if (seenBy[c[k]] != v) {
                    seenBy[c[k]] = v;
                    ring.push_back(c[k]);
                }
            }
        }
        vert.m_nNeighbors = static_cast<int>(ring.size());
        if (vert.m_nNeighbors > 0) {
            vert.m_pNeighbors = new int[vert.m_nNeighbors];
            std::copy(ring.begin(), ring.end(), vert.m_pNeighbors);
        }
    }
}

// Numbers the edges in order of first encounter (triangle by triangle,
// corner by corner) and finds each edge's second triangle among the
// triangles of its first vertex. An edge without one is a boundary edge and
// marks its two vertices as boundary vertices.
//
// On an edge shared by three or more triangles the later triangles take the
// pair's slot in turn, so every slot still names an edge with the right two
// ends and one of whose triangles is the slot's own.
// A degenerate edge (a triangle naming a vertex twice in a row) pairs only
// with another triangle that has the same degenerate edge.
void CTriMesh::BuildEdges()
{
    delete[] m_pEdges;
    m_pEdges = nullptr;
    m_nEdges = 0;
    for (int v = 0; v < m_nVertices; ++v)
        m_pVertices[v].m_boundary = 0;
    for (int t = 0; t < m_nTriangles; ++t)
        for (int k = 0; k < 3; ++k)
            m_pTriangles[t].m_eIdx[k] = -1;

    const std::vector<int> corners = flatCorners(m_pTriangles, m_nTriangles);
    std::vector<EdgeRecord> edges;
    edges.reserve(static_cast<std::size_t>(m_nTriangles) * 3 / 2 + 3);
    for (int t = 0; t < m_nTriangles; ++t) {
        int* slots = m_pTriangles[t].m_eIdx;
        const int* c = &corners[3 * static_cast<std::size_t>(t)];
        for (int k = 0; k < 3; ++k) {
            if (slots[k] != -1)
                continue;
            const int i = static_cast<int>(edges.size());
            const int a = c[k];
            const int b = c[k == 2 ? 0 : k + 1];
            slots[k] = i;
            EdgeRecord edge{a, b, t, -1};

            const CVertex& va = m_pVertices[a];
            for (int j = 0; j < va.m_nFaces; ++j) {
                const int u = va.m_pFaces[j];
                if (u == t)
                    continue;
                const int s = slotJoining(&corners[3 * static_cast<std::size_t>(u)], a, b);
                if (s >= 0) {
                    m_pTriangles[u].m_eIdx[s] = i;
                    edge.t1 = u;
                    break;
                }
            }
            if (edge.t1 == -1) {
                m_pVertices[a].m_boundary = -1;
                m_pVertices[b].m_boundary = -1;
            }
            edges.push_back(edge);
        }
    }

    m_nEdges = static_cast<int>(edges.size());
    if (m_nEdges == 0)
        return;
    m_pEdges = new CEdge[m_nEdges];
    for (int i = 0; i < m_nEdges; ++i) {
        CEdge& e = m_pEdges[i];
        e.m_vIdx[0] = edges[i].v0;
        e.m_vIdx[1] = edges[i].v1;
        e.m_tIdx[0] = edges[i].t0;
        e.m_tIdx[1] = edges[i].t1;
        e.m_boundary = edges[i].t1 == -1 ? -1 : 0;
    }
}

// The triangle across each edge slot: the slot's edge's other triangle, -1
// on the boundary.
void CTriMesh::BuildTriangleNeighbors()
{
    for (int t = 0; t < m_nTriangles; ++t) {
        CTriangle& tri = m_pTriangles[t];
        for (int k = 0; k < 3; ++k) {
            const int e = tri.m_eIdx[k];
            if (e < 0 || e >= m_nEdges) {
                tri.m_nbIdx[k] = -1;
                continue;
            }
            const CEdge& edge = m_pEdges[e];
            tri.m_nbIdx[k] = edge.m_tIdx[0] != t ? edge.m_tIdx[0] : edge.m_tIdx[1];
        }
    }
}

// Rewrites every vertex's triangle and neighbour lists into rotational order
// by walking from triangle to triangle across the edges at the vertex.
// Inside, triangle j and triangle j+1 (cyclically) share the edge to
// neighbour j. On the boundary the walk starts at the triangle whose edge
// leaving the vertex is a boundary edge; neighbour 0 is that edge's far end,
// triangles j and j+1 share the edge to neighbour j+1, and the last neighbour
// is the far end of the other boundary edge.
//
// The walk is kept only when it is a true rotation: it visits each of the
// vertex's triangles exactly once and names each neighbour exactly once.
// Where it is not (several fans at one vertex, three triangles on an edge, a
// triangle naming the vertex twice, inconsistent orientation, a boundary
// vertex without a start triangle), the vertex keeps the lists as collected:
// triangles in increasing index order, neighbours in order of appearance.
void CTriMesh::OrderOneRings()
{
    if (!m_pEdges)
        return;
    const std::vector<int> corners = flatCorners(m_pTriangles, m_nTriangles);
    std::vector<int> visitedBy(m_nTriangles, -1);  // visitedBy[t] == v: walk of v passed t
    std::vector<int> namedBy(m_nVertices, -1);     // namedBy[w] == v: walk of v named w
    std::vector<int> faces, neighbors;

    for (int v = 0; v < m_nVertices; ++v) {
        CVertex& vert = m_pVertices[v];
        const int n = vert.m_nFaces;
        if (n <= 0)
            continue;
        const bool onBoundary = vert.m_boundary != 0;
        const int offset = onBoundary ? 1 : 0;
        if (vert.m_nNeighbors != n + offset)
            continue;  // cannot be a single fan around v
        faces.resize(n);
        neighbors.resize(n + offset);

        int start = -1;
        if (!onBoundary) {
            start = vert.m_pFaces[0];
        } else {
            for (int j = 0; j < n && start < 0; ++j) {
                const int t = vert.m_pFaces[j];
                const int* c = &corners[3 * static_cast<std::size_t>(t)];
                for (int k = 0; k < 3; ++k) {
                    const int e = m_pTriangles[t].m_eIdx[k];
                    if (c[k] == v && e >= 0 && m_pEdges[e].m_boundary == -1) {
                        start = t;
                        neighbors[0] = c[k == 2 ? 0 : k + 1];
                        break;
                    }
                }
            }
        }

        bool isRotation = start >= 0;
        int current = start;
        int previous = -1;
        int edge = -1;
        for (int j = 0; j < n && isRotation; ++j) {
            if (j > 0) {
                const CEdge& e = m_pEdges[edge];
                current = e.m_tIdx[0] != previous ? e.m_tIdx[0] : e.m_tIdx[1];
            }
            if (current < 0 || visitedBy[current] == v) {
                isRotation = false;
                break;
            }
            visitedBy[current] = v;
            const int* c = &corners[3 * static_cast<std::size_t>(current)];
            const int k = c[0] == v ? 0 : (c[1] == v ? 1 : (c[2] == v ? 2 : -1));
            if (k < 0) {
                isRotation = false;
                break;
            }
            const int m = k == 0 ? 2 : k - 1;  // (k + 2) mod 3
            faces[j] = current;
            neighbors[j + offset] = c[m];
            edge = m_pTriangles[current].m_eIdx[m];
            if (edge < 0 || edge >= m_nEdges)
                isRotation = false;
            previous = current;
        }
        for (int j = 0; j < n + offset && isRotation; ++j) {
            const int w = neighbors[j];
            if (w == v || namedBy[w] == v)
                isRotation = false;
            namedBy[w] = v;
        }
        if (!isRotation)
            continue;
        std::copy(faces.begin(), faces.end(), vert.m_pFaces);
        std::copy(neighbors.begin(), neighbors.end(), vert.m_pNeighbors);
    }
}

}  // namespace Tri
