// Adjacency of Tri::CTriMesh: vertex -> triangles, vertex -> neighbours,
// edges with their two triangles, triangle -> neighbours, and the rotational
// order of every vertex's lists.
//
// The passes after BuildVertexFaces work on an incidence table: for every
// vertex, its triangles (in m_pFaces order) with their three corners, stored
// contiguously, so each vertex's neighbourhood is one short scan of memory
// instead of a chase through scattered triangle records. Everything is
// linear in the number of triangles times the vertex valence.
//
// No pass indexes outside an array, whatever the input: an edge shared by
// three or more triangles, a vertex whose triangles form several fans, a
// triangle that names a vertex twice or an inconsistently oriented
// neighbourhood all give well-formed (if less meaningful) lists.
// Precondition: every corner lies in 0..m_nVertices-1 (HasValidCorners).

#include "geometry/TriMesh.h"

#include "base/Prefetch.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

namespace Tri {

namespace {

// One triangle at a vertex: its index and its three corners.
struct Incidence {
    int face;
    int c[3];
};

// Every vertex's triangles with their corners, contiguous per vertex and in
// the vertex's current m_pFaces order.
class IncidenceTable {
public:
    explicit IncidenceTable(const CTriMesh& mesh) : m_offsets(mesh.m_nVertices + 1, 0)
    {
        std::size_t total = 0;
        for (int v = 0; v < mesh.m_nVertices; ++v) {
            m_offsets[v] = total;
            total += static_cast<std::size_t>(std::max(0, mesh.m_pVertices[v].m_nFaces));
        }
        m_offsets[mesh.m_nVertices] = total;
        m_items.reset(new Incidence[total]);
        Incidence* item = m_items.get();
        for (int v = 0; v < mesh.m_nVertices; ++v) {
            const CVertex& vert = mesh.m_pVertices[v];
            for (int j = 0; j < vert.m_nFaces; ++j, ++item) {
                const int t = vert.m_pFaces[j];
                const int* c = mesh.m_pTriangles[t].m_vIdx;
                *item = Incidence{t, {c[0], c[1], c[2]}};
            }
        }
    }

    // The table in triangle order, which is the order BuildVertexFaces
    // leaves in every list; fills `lists` (one array per vertex, of
    // `counts[v]` entries) with the triangle indices at the same time.
    IncidenceTable(const CTriMesh& mesh, const std::vector<int>& counts,
                   const std::vector<int*>& lists)
        : m_offsets(mesh.m_nVertices + 1, 0)
    {
        std::size_t total = 0;
        for (int v = 0; v < mesh.m_nVertices; ++v) {
            m_offsets[v] = total;
            total += static_cast<std::size_t>(counts[v]);
        }
        m_offsets[mesh.m_nVertices] = total;
        m_items.reset(new Incidence[total]);
        std::vector<std::size_t> next(m_offsets.begin(), m_offsets.end() - 1);
        for (int t = 0; t < mesh.m_nTriangles; ++t) {
            // The writes land at scattered places: ask for them ahead.
            if (t + 16 < mesh.m_nTriangles) {
                const int* ahead = mesh.m_pTriangles[t + 16].m_vIdx;
                for (int k = 0; k < 3; ++k)
                    PrefetchForRead(&next[ahead[k]]);
            }
            if (t + 8 < mesh.m_nTriangles) {
                const int* ahead = mesh.m_pTriangles[t + 8].m_vIdx;
                for (int k = 0; k < 3; ++k)
                    PrefetchForWrite(m_items.get() + next[ahead[k]]);
            }
            const int* c = mesh.m_pTriangles[t].m_vIdx;
            const Incidence item{t, {c[0], c[1], c[2]}};
            for (int k = 0; k < 3; ++k) {
                const std::size_t at = next[c[k]]++;
                m_items[at] = item;
                lists[c[k]][at - m_offsets[c[k]]] = t;
            }
        }
    }

    const Incidence* Of(int v) const { return m_items.get() + m_offsets[v]; }
    // Hints for passes that visit vertices in triangle order: fetch the
    // offset of v early, and later the start of its entries.
    void PrefetchOffset(int v) const { PrefetchForRead(&m_offsets[v]); }
    void PrefetchEntries(int v) const { PrefetchForRead(m_items.get() + m_offsets[v]); }
    int CountOf(int v) const { return static_cast<int>(m_offsets[v + 1] - m_offsets[v]); }

private:
    std::vector<std::size_t> m_offsets;
    std::unique_ptr<Incidence[]> m_items;
};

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

bool hasCorner(const int* c, int v)
{
    return c[0] == v || c[1] == v || c[2] == v;
}

int cornerIndexOf(const int* c, int v)
{
    return c[0] == v ? 0 : (c[1] == v ? 1 : (c[2] == v ? 2 : -1));
}

// Plain edge record used while edges are collected.
struct EdgeRecord {
    int v0, v1;
    int t0, t1;
};

// Finds, in vertex a's incidence list, the first entry other than triangle t
// that has an edge slot joining a and b. A short list is simply scanned; for
// a long one (a vertex of many triangles) the first two entries of distinct
// triangles holding each neighbour are noted once, so each query is O(1)
// instead of O(valence).
class TwinFinder {
public:
    static constexpr int kScanLimit = 32;

    explicit TwinFinder(int nVertices) : m_nVertices(nVertices) {}

    void Prepare(int a, const Incidence* items, int n)
    {
        if (n <= kScanLimit)
            return;
        if (m_owner.empty()) {
            m_owner.assign(m_nVertices, -1);
            m_first.assign(m_nVertices, -1);
            m_second.assign(m_nVertices, -1);
        }
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < 3; ++k) {
                const int w = items[j].c[k];
                if (w == a)
                    continue;
                if (m_owner[w] != a) {
                    m_owner[w] = a;
                    m_first[w] = j;
                    m_second[w] = -1;
                } else if (m_second[w] == -1 && items[m_first[w]].face != items[j].face) {
                    m_second[w] = j;
                }
            }
        }
    }

    int Find(int a, const Incidence* items, int n, int t, int b) const
    {
        if (n <= kScanLimit || b == a) {
            for (int j = 0; j < n; ++j)
                if (items[j].face != t && slotJoining(items[j].c, a, b) >= 0)
                    return j;
            return -1;
        }
        if (m_owner[b] != a)
            return -1;
        const int j = m_first[b];
        return items[j].face != t ? j : m_second[b];
    }

private:
    int m_nVertices;
    std::vector<int> m_owner;   // m_owner[w] == a: m_first/m_second hold a's entries for w
    std::vector<int> m_first;   // first entry holding w
    std::vector<int> m_second;  // first later entry, of another triangle, holding w
};

// Every vertex's neighbours in order of first appearance when its triangles
// are read in list order, corners 0, 1, 2. A vertex of zero triangles keeps
// a null list.
void collectNeighbors(CTriMesh& mesh, const IncidenceTable& table)
{
    // seenBy[w] == v: w is v itself or already in v's list.
    std::vector<int> seenBy(mesh.m_nVertices, -1);
    std::vector<int> ring;
    for (int v = 0; v < mesh.m_nVertices; ++v) {
        CVertex& vert = mesh.m_pVertices[v];
        delete[] vert.m_pNeighbors;
        vert.m_pNeighbors = nullptr;
        vert.m_nNeighbors = 0;
        const int n = table.CountOf(v);
        if (n <= 0)
            continue;
        const Incidence* items = table.Of(v);
        ring.clear();
        seenBy[v] = v;
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < 3; ++k) {
                const int w = items[j].c[k];
                if (seenBy[w] != v) {
                    seenBy[w] = v;
                    ring.push_back(w);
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
// corner by corner) and finds each edge's second triangle: the first other
// triangle in the list of its first vertex that has the edge's second
// vertex. An edge without one is a boundary edge and marks its two vertices
// as boundary vertices.
//
// On an edge shared by three or more triangles the later triangles take the
// pair's slot in turn, so every slot still names an edge with the right two
// ends and one of whose triangles is the slot's own.
// A degenerate edge (a triangle naming a vertex twice in a row) pairs only
// with another triangle that has the same degenerate edge.
void collectEdges(CTriMesh& mesh, const IncidenceTable& table, bool withTriangleNeighbors)
{
    delete[] mesh.m_pEdges;
    mesh.m_pEdges = nullptr;
    mesh.m_nEdges = 0;
    for (int v = 0; v < mesh.m_nVertices; ++v)
        mesh.m_pVertices[v].m_boundary = 0;

    // The search for an edge's second triangle depends only on the edge's
    // first vertex a, its creating triangle t and its second vertex b. For a
    // vertex of many triangles it is answered up front for all its slots
    // (TwinFinder, O(1) per query); for the usual few it is a short scan of
    // a's entries when the edge is created.
    const std::size_t nSlots = static_cast<std::size_t>(mesh.m_nTriangles) * 3;
    std::vector<int> twinFace;
    std::vector<signed char> twinSlot;
    TwinFinder finder(mesh.m_nVertices);
    for (int a = 0; a < mesh.m_nVertices; ++a) {
        const int n = table.CountOf(a);
        if (n <= TwinFinder::kScanLimit)
            continue;
        if (twinFace.empty()) {
            twinFace.assign(nSlots, -1);
            twinSlot.assign(nSlots, -1);
        }
        const Incidence* items = table.Of(a);
        finder.Prepare(a, items, n);
        for (int e = 0; e < n; ++e) {
            const int t = items[e].face;
            const int* c = items[e].c;
            for (int k = 0; k < 3; ++k) {
                if (c[k] != a)
                    continue;
                const int b = c[k == 2 ? 0 : k + 1];
                const int j = finder.Find(a, items, n, t, b);
                if (j >= 0) {
                    const std::size_t slot = 3 * static_cast<std::size_t>(t) + k;
                    twinFace[slot] = items[j].face;
                    twinSlot[slot] = static_cast<signed char>(slotJoining(items[j].c, a, b));
                }
            }
        }
    }

    // Numbering in order of first encounter. Edge slots are collected in a
    // flat array (12 bytes per triangle) and copied into the records at the
    // end.
    std::vector<int> slots(nSlots, -1);
    std::vector<EdgeRecord> edges;
    edges.reserve(nSlots / 2 + 3);
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        if (t + 16 < mesh.m_nTriangles) {
            const int* ahead = mesh.m_pTriangles[t + 16].m_vIdx;
            for (int k = 0; k < 3; ++k)
                table.PrefetchOffset(ahead[k]);
        }
        if (t + 8 < mesh.m_nTriangles) {
            const int* ahead = mesh.m_pTriangles[t + 8].m_vIdx;
            for (int k = 0; k < 3; ++k)
                table.PrefetchEntries(ahead[k]);
        }
        const int* c = mesh.m_pTriangles[t].m_vIdx;
        for (int k = 0; k < 3; ++k) {
            const std::size_t slot = 3 * static_cast<std::size_t>(t) + k;
            if (slots[slot] != -1)
                continue;
            const int i = static_cast<int>(edges.size());
            const int a = c[k];
            const int b = c[k == 2 ? 0 : k + 1];
            slots[slot] = i;
            int u = -1;
            int s = -1;
            const int n = table.CountOf(a);
            if (n > TwinFinder::kScanLimit) {
                u = twinFace[slot];
                s = twinSlot[slot];
            } else {
                const Incidence* items = table.Of(a);
                for (int j = 0; j < n; ++j) {
                    if (items[j].face == t)
                        continue;
                    s = slotJoining(items[j].c, a, b);
                    if (s >= 0) {
                        u = items[j].face;
                        break;
                    }
                }
            }
            if (u >= 0) {
                slots[3 * static_cast<std::size_t>(u) + s] = i;
            } else {
                mesh.m_pVertices[a].m_boundary = -1;
                mesh.m_pVertices[b].m_boundary = -1;
            }
            edges.push_back(EdgeRecord{a, b, t, u});
        }
    }
    // Slots into the records; the triangle across each slot too when asked
    // (the same rule as BuildTriangleNeighbors, saving it a pass).
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        CTriangle& tri = mesh.m_pTriangles[t];
        for (int k = 0; k < 3; ++k) {
            const int e = slots[3 * static_cast<std::size_t>(t) + k];
            tri.m_eIdx[k] = e;
            if (withTriangleNeighbors)
                tri.m_nbIdx[k] = edges[e].t0 != t ? edges[e].t0 : edges[e].t1;
        }
    }

    mesh.m_nEdges = static_cast<int>(edges.size());
    if (mesh.m_nEdges == 0)
        return;
    mesh.m_pEdges = new CEdge[mesh.m_nEdges];
    for (int i = 0; i < mesh.m_nEdges; ++i) {
        CEdge& e = mesh.m_pEdges[i];
        e.m_vIdx[0] = edges[i].v0;
        e.m_vIdx[1] = edges[i].v1;
        e.m_tIdx[0] = edges[i].t0;
        e.m_tIdx[1] = edges[i].t1;
        e.m_boundary = edges[i].t1 == -1 ? -1 : 0;
    }
}

// Above this many triangles at a vertex the walk steps through the triangle
// records (m_nbIdx) instead of searching the vertex's own short list.
constexpr int kLocalWalkLimit = 48;

// The rotational walk of one vertex, written into `faces` (n entries) and
// `neighbors` (n + 1 entries on the boundary, n inside). Returns false when
// the walk is not a rotation over distinct triangles (the caller then keeps
// the collected lists).
//
// Inside, the walk starts at the vertex's first triangle; on the boundary at
// the first triangle whose edge leaving the vertex is a boundary edge, with
// that edge's far end as neighbour 0. At each triangle, with corner k the
// vertex and m = (k+2) mod 3, corner m is the next neighbour and the walk
// crosses the edge (corner m, vertex) to the triangle on its other side.
//
// For a vertex with few triangles the other side is found in the vertex's
// own incidence list (the other triangle there that has corner m's vertex);
// for one with many it is the triangle record's m_nbIdx[m]. Around a
// manifold vertex both are the same triangle.
bool walkOneRing(const CTriMesh& mesh, const IncidenceTable& table, int v, bool onBoundary,
                 std::vector<int>& faces, std::vector<int>& neighbors, std::vector<char>& visited,
                 std::vector<int>& visitedBy)
{
    const int n = table.CountOf(v);
    const Incidence* items = table.Of(v);
    const int offset = onBoundary ? 1 : 0;
    const bool local = n <= kLocalWalkLimit;

    // The boundary edge (v, w) of a triangle is one no other triangle of v has w in.
    auto otherHas = [&](int self, int w) {
        for (int i = 0; i < n; ++i)
            if (items[i].face != self && hasCorner(items[i].c, w))
                return i;
        return -1;
    };

    int start = -1;  // entry in v's list
    if (!onBoundary) {
        start = 0;
    } else {
        for (int j = 0; j < n && start < 0; ++j) {
            const int* c = items[j].c;
            for (int k = 0; k < 3; ++k) {
                if (c[k] != v)
                    continue;
                const int w = c[k == 2 ? 0 : k + 1];
                const bool boundaryEdge =
                    local ? (w != v && otherHas(items[j].face, w) < 0)
                          : mesh.m_pTriangles[items[j].face].m_nbIdx[k] == -1;
                if (boundaryEdge) {
                    start = j;
                    neighbors[0] = w;
                    break;
                }
            }
        }
    }
    if (start < 0)
        return false;

    if (local) {
        std::fill(visited.begin(), visited.begin() + n, 0);
        int entry = start;
        for (int j = 0; j < n; ++j) {
            if (entry < 0 || visited[entry])
                return false;
            visited[entry] = 1;
            const int* c = items[entry].c;
            const int k = cornerIndexOf(c, v);
            if (k < 0)
                return false;
            const int w = c[k == 0 ? 2 : k - 1];  // corner (k + 2) mod 3
            faces[j] = items[entry].face;
            neighbors[j + offset] = w;
            entry = j + 1 < n ? otherHas(items[entry].face, w) : -1;
        }
        // A triangle listed twice (it names v twice) cannot be visited twice
        // by the steps above, so n distinct entries mean n distinct triangles.
        return true;
    }

    int current = items[start].face;
    for (int j = 0; j < n; ++j) {
        if (current < 0 || current >= mesh.m_nTriangles || visitedBy[current] == v)
            return false;
        visitedBy[current] = v;
        const CTriangle& tri = mesh.m_pTriangles[current];
        const int k = cornerIndexOf(tri.m_vIdx, v);
        if (k < 0)
            return false;
        const int m = k == 0 ? 2 : k - 1;
        faces[j] = current;
        neighbors[j + offset] = tri.m_vIdx[m];
        current = tri.m_nbIdx[m];
    }
    return true;
}

// Rewrites every vertex's triangle and neighbour lists into rotational
// order (see walkOneRing). Inside, triangle j and triangle j+1 (cyclically)
// share the edge to neighbour j; on the boundary, neighbours 0 and n are the
// far ends of the two boundary edges and triangles j and j+1 share the edge
// to neighbour j+1.
//
// The walk is kept only when it is a true rotation: it visits each of the
// vertex's triangles exactly once and names each neighbour exactly once.
// Where it is not (several fans at one vertex, three triangles on an edge, a
// triangle naming the vertex twice, inconsistent orientation, a boundary
// vertex without a start triangle), the vertex keeps the lists as collected:
// triangles in increasing index order, neighbours in order of appearance.
void orderOneRings(CTriMesh& mesh, const IncidenceTable& table)
{
    std::vector<int> visitedBy(mesh.m_nTriangles, -1);  // for the record walk
    std::vector<int> namedBy(mesh.m_nVertices, -1);     // namedBy[w] == v: v's walk named w
    std::vector<int> faces, neighbors;
    std::vector<char> visited;

    for (int v = 0; v < mesh.m_nVertices; ++v) {
        CVertex& vert = mesh.m_pVertices[v];
        const int n = vert.m_nFaces;
        if (n <= 0 || table.CountOf(v) != n)
            continue;
        const bool onBoundary = vert.m_boundary != 0;
        const int offset = onBoundary ? 1 : 0;
        if (vert.m_nNeighbors != n + offset || !vert.m_pNeighbors)
            continue;  // cannot be a single fan around v
        if (static_cast<int>(faces.size()) < n) {
            faces.resize(n);
            neighbors.resize(n + 1);
            visited.resize(n);
        }
        if (!walkOneRing(mesh, table, v, onBoundary, faces, neighbors, visited, visitedBy))
            continue;
        bool distinct = true;
        for (int j = 0; j < n + offset && distinct; ++j) {
            const int w = neighbors[j];
            distinct = w != v && namedBy[w] != v;
            namedBy[w] = v;
        }
        if (!distinct)
            continue;
        std::copy(faces.begin(), faces.begin() + n, vert.m_pFaces);
        std::copy(neighbors.begin(), neighbors.begin() + n + offset, vert.m_pNeighbors);
    }
}

}  // namespace


namespace {

// Counts every vertex's triangles into `counts` and gives each vertex a
// fresh face array of that length (its old one is freed); `lists` receives
// the array pointers.
void allocateFaceLists(CTriMesh& mesh, std::vector<int>& counts, std::vector<int*>& lists)
{
    counts.assign(mesh.m_nVertices, 0);
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const int* c = mesh.m_pTriangles[t].m_vIdx;
        ++counts[c[0]];
        ++counts[c[1]];
        ++counts[c[2]];
    }
    lists.assign(mesh.m_nVertices, nullptr);
    for (int v = 0; v < mesh.m_nVertices; ++v) {
        CVertex& vert = mesh.m_pVertices[v];
        delete[] vert.m_pFaces;
        vert.m_nFaces = counts[v];
        vert.m_pFaces = counts[v] > 0 ? new int[counts[v]] : nullptr;
        lists[v] = vert.m_pFaces;
    }
}

}  // namespace

// Builds all adjacency in order. Does nothing (after a message) when a
// corner lies outside the vertex array. The face lists and the incidence
// table come from one pass over the triangles.
void CTriMesh::BuildTopology()
{
    if (!HasValidCorners()) {
        std::fprintf(stderr, "Triangle corners outside 0..%d: no adjacency built for %s\n",
                     m_nVertices - 1, m_filePath.c_str());
        return;
    }
    std::vector<int> counts;
    std::vector<int*> lists;
    allocateFaceLists(*this, counts, lists);
    const IncidenceTable table(*this, counts, lists);
    collectNeighbors(*this, table);
    collectEdges(*this, table, true);  // includes BuildTriangleNeighbors' work
    orderOneRings(*this, table);
}

// Every vertex's incident triangles in increasing index order; a triangle
// naming the vertex twice is listed twice. Counting first and filling second
// gives exactly the order of appending triangle by triangle.
void CTriMesh::BuildVertexFaces()
{
    std::vector<int> counts;
    std::vector<int*> lists;
    allocateFaceLists(*this, counts, lists);
    // lists[v] walks forward through v's array as it fills.
    for (int t = 0; t < m_nTriangles; ++t) {
        const int* c = m_pTriangles[t].m_vIdx;
        *lists[c[0]]++ = t;
        *lists[c[1]]++ = t;
        *lists[c[2]]++ = t;
    }
}

void CTriMesh::BuildVertexNeighbors()
{
    collectNeighbors(*this, IncidenceTable(*this));
}

void CTriMesh::BuildEdges()
{
    collectEdges(*this, IncidenceTable(*this), false);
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

// Needs the edges, boundary marks and triangle neighbours of the steps
// before it.
void CTriMesh::OrderOneRings()
{
    if (!m_pEdges)
        return;
    orderOneRings(*this, IncidenceTable(*this));
}

}  // namespace Tri
