// Construction of geodesic::GeoMesh: vertices and faces, vertex-face
// adjacency, edges from sorted side records, vertex-edge and face-edge
// adjacency, corner angles and the saddle/boundary flags.

#include "numerics/GeoMesh.h"

#include <algorithm>
#include <cstdint>

namespace geodesic {

namespace {

constexpr double kSaddleAngleSum = 2.0 * M_PI - 1e-5;

// Corner angle opposite side `a` between sides `b` and `c`; the cosine is
// clamped so that rounding in flat or degenerate triangles cannot give NaN.
double CornerAngle(double a, double b, double c)
{
    const double denom = 2.0 * b * c;
    if (denom <= 0.0)
        return 0.0;  // a zero-length side: the corner has no extent
    double cosine = (b * b + c * c - a * a) / denom;
    cosine = std::max(-1.0, std::min(1.0, cosine));
    return std::acos(cosine);
}

}  // namespace

GeoFace* GeoEdge::OppositeFace(const GeoFace* f) const
{
    if (m_adjFaces.size() < 2)
        return nullptr;
    return m_adjFaces[0] == f ? m_adjFaces[1] : m_adjFaces[0];
}

double GeoFace::VertexAngle(const GeoVertex* v) const
{
    for (unsigned k = 0; k < 3; ++k)
        if (vertex(k) == v)
            return m_angles[k];
    return 0.0;
}

GeoVertex* GeoFace::OppositeVertex(const GeoEdge* e) const
{
    for (unsigned k = 0; k < 3; ++k)
        if (!e->Has(vertex(k)))
            return vertex(k);
    return nullptr;
}

GeoEdge* GeoFace::OppositeEdge(const GeoVertex* v) const
{
    for (unsigned k = 0; k < 3; ++k)
        if (!edge(k)->Has(v))
            return edge(k);
    return nullptr;
}

GeoEdge* GeoFace::NextEdge(const GeoEdge* e, const GeoVertex* v) const
{
    for (unsigned k = 0; k < 3; ++k)
        if (edge(k) != e && edge(k)->Has(v))
            return edge(k);
    return nullptr;
}

GeoPoint::GeoPoint(const GeoVertex* v) : m_xyz{v->x(), v->y(), v->z()}, m_base(v) {}

GeoPoint::GeoPoint(const GeoEdge* e, double t) : m_base(e)
{
    for (int i = 0; i < 3; ++i)
        m_xyz[i] = (1.0 - t) * e->va()->xyz()[i] + t * e->vb()->xyz()[i];
}

void GeoMesh::Clear()
{
    m_vertices.clear();
    m_edges.clear();
    m_faces.clear();
    m_slotBlocks.clear();
    m_blockSize = m_blockUsed = 0;
}

GeoElement** GeoMesh::AllocateSlots(unsigned n)
{
    if (n == 0)
        return nullptr;
    if (m_slotBlocks.empty() || m_blockUsed + n > m_blockSize) {
        // A list never exceeds a block except on tiny meshes with very high
        // valence; such a list gets a block of its own size.
        const size_t size = std::max(m_blockSize, static_cast<size_t>(n));
        m_slotBlocks.emplace_back(new GeoElement*[size]);
        m_blockUsed = 0;
        if (size > m_blockSize) {
            m_blockUsed = size;  // private block, full
            return m_slotBlocks.back().get();
        }
    }
    GeoElement** slots = m_slotBlocks.back().get() + m_blockUsed;
    m_blockUsed += n;
    return slots;
}

// One side of a face, the key of the edge construction.
struct GeoMesh::SideRecord {
    unsigned face;
    unsigned lo, hi;
    bool operator<(const SideRecord& o) const
    {
        if (lo != o.lo)
            return lo < o.lo;
        if (hi != o.hi)
            return hi < o.hi;
        return face < o.face;  // faces of an edge in increasing face order
    }
    bool SamePair(const SideRecord& o) const { return lo == o.lo && hi == o.hi; }
};

GeoMesh::BuildResult GeoMesh::Build(const std::vector<double>& coords,
                                    const std::vector<unsigned>& faces, std::string* error)
{
    Clear();
    auto fail = [&](BuildResult r, const char* why) {
        Clear();
        if (error)
            *error = why;
        return r;
    };
    if (coords.size() % 3 != 0 || faces.size() % 3 != 0)
        return fail(BuildResult::BadInput, "array length is not a multiple of three");
    const size_t nV = coords.size() / 3;
    if (const char* why = CheckFaces(faces, nV))
        return fail(BuildResult::BadInput, why);

    // G3 needs the side records before anything is allocated, so that a
    // non-manifold mesh is rejected without building half a mesh.
    std::vector<SideRecord> sides;
    size_t nE = 0;
    if (!SortedSides(faces, sides, nE))
        return fail(BuildResult::NotManifold, "three or more faces share one vertex pair");

    m_blockSize = std::max<size_t>(4 * (nV + faces.size() / 3), 16);
    CreateVerticesAndFaces(coords, faces);
    BuildVertexFaces(faces);
    BuildEdges(sides, nE);
    BuildEdgeAdjacency();
    ComputeAnglesAndFlags();
    MarkSeveralFans();
    return BuildResult::Ok;
}

// The reason a face list cannot be built, or null.
const char* GeoMesh::CheckFaces(const std::vector<unsigned>& faces, size_t nV)
{
    for (size_t j = 0; j + 2 < faces.size(); j += 3) {
        const unsigned a = faces[j], b = faces[j + 1], c = faces[j + 2];
        if (a >= nV || b >= nV || c >= nV)
            return "face index out of range";
        if (a == b || b == c || a == c)
            return "face names one vertex twice";
    }
    return nullptr;
}

bool GeoMesh::SortedSides(const std::vector<unsigned>& faces, std::vector<SideRecord>& sides, size_t& nE)
{
    const size_t nF = faces.size() / 3;
    sides.clear();
    sides.reserve(3 * nF);
    for (size_t j = 0; j < nF; ++j)
        for (unsigned k = 0; k < 3; ++k) {
            const unsigned p = faces[3 * j + k], q = faces[3 * j + (k + 1) % 3];
            sides.push_back({static_cast<unsigned>(j), std::min(p, q), std::max(p, q)});
        }
    std::sort(sides.begin(), sides.end());
    nE = 0;
    for (size_t i = 0; i < sides.size();) {
        if (i + 2 < sides.size() && sides[i].SamePair(sides[i + 2]))
            return false;
        i += (i + 1 < sides.size() && sides[i].SamePair(sides[i + 1])) ? 2 : 1;
        ++nE;
    }
    return true;
}

// G1: vertices and faces.
void GeoMesh::CreateVerticesAndFaces(const std::vector<double>& coords, const std::vector<unsigned>& faces)
{
    const size_t nV = coords.size() / 3, nF = faces.size() / 3;
    m_vertices.resize(nV);
    for (size_t i = 0; i < nV; ++i) {
        GeoVertex& v = m_vertices[i];
        v.m_id = static_cast<int>(i);
        for (int c = 0; c < 3; ++c)
            v.m_xyz[c] = coords[3 * i + c];
    }
    m_faces.resize(nF);
    for (size_t j = 0; j < nF; ++j) {
        GeoFace& f = m_faces[j];
        f.m_id = static_cast<int>(j);
        GeoElement** slots = AllocateSlots(3);
        for (int k = 0; k < 3; ++k)
            slots[k] = &m_vertices[faces[3 * j + k]];
        f.m_adjVertices.Attach(slots, 3);
    }
}

// G2: vertex-face adjacency in face order.
void GeoMesh::BuildVertexFaces(const std::vector<unsigned>& faces)
{
    std::vector<unsigned> count(m_vertices.size(), 0);
    for (const unsigned v : faces)
        ++count[v];
    for (size_t i = 0; i < m_vertices.size(); ++i)
        m_vertices[i].m_adjFaces.Attach(AllocateSlots(count[i]), 0);
    for (size_t j = 0; j < m_faces.size(); ++j)
        for (int k = 0; k < 3; ++k) {
            GeoVertex& v = m_vertices[faces[3 * j + k]];
            const unsigned n = v.m_adjFaces.size();
            v.m_adjFaces.Slots()[n] = &m_faces[j];
            v.m_adjFaces.Attach(v.m_adjFaces.Slots(), n + 1);
        }
}

// G3: edges in the order of the sorted walk; a pair of equal records forms
// one edge with two faces.
void GeoMesh::BuildEdges(const std::vector<SideRecord>& sides, size_t nE)
{
    m_edges.resize(nE);
    for (GeoFace& f : m_faces)
        f.m_adjEdges.Attach(AllocateSlots(3), 0);
    size_t e = 0;
    for (size_t i = 0; i < sides.size(); ++e) {
        const bool paired = i + 1 < sides.size() && sides[i].SamePair(sides[i + 1]);
        GeoEdge& edge = m_edges[e];
        edge.m_id = static_cast<int>(e);
        GeoElement** vslots = AllocateSlots(2);
        vslots[0] = &m_vertices[sides[i].lo];
        vslots[1] = &m_vertices[sides[i].hi];
        edge.m_adjVertices.Attach(vslots, 2);
        const unsigned nFaces = paired ? 2 : 1;
        GeoElement** fslots = AllocateSlots(nFaces);
        for (unsigned k = 0; k < nFaces; ++k)
            fslots[k] = &m_faces[sides[i + k].face];
        edge.m_adjFaces.Attach(fslots, nFaces);
        edge.m_length = edge.va()->DistanceTo(edge.vb());
        i += nFaces;
    }
}

// Vertex-edge adjacency and the three edges of each face, in edge order.
void GeoMesh::BuildEdgeAdjacency()
{
    std::vector<unsigned> count(m_vertices.size(), 0);
    for (const GeoEdge& edge : m_edges) {
        ++count[edge.va()->id()];
        ++count[edge.vb()->id()];
    }
    for (size_t i = 0; i < m_vertices.size(); ++i)
        m_vertices[i].m_adjEdges.Attach(AllocateSlots(count[i]), 0);
    for (GeoEdge& edge : m_edges) {
        for (GeoVertex* v : {edge.va(), edge.vb()}) {
            const unsigned n = v->m_adjEdges.size();
            v->m_adjEdges.Slots()[n] = &edge;
            v->m_adjEdges.Attach(v->m_adjEdges.Slots(), n + 1);
        }
        for (unsigned k = 0; k < edge.m_adjFaces.size(); ++k) {
            GeoFace* f = edge.m_adjFaces[k];
            const unsigned n = f->m_adjEdges.size();
            f->m_adjEdges.Slots()[n] = &edge;
            f->m_adjEdges.Attach(f->m_adjEdges.Slots(), n + 1);
        }
    }
}

// G4: corner angles, then the saddle/boundary flags.
void GeoMesh::ComputeAnglesAndFlags()
{
    std::vector<double> angleSum(m_vertices.size(), 0.0);
    for (GeoFace& f : m_faces) {
        for (unsigned k = 0; k < 3; ++k) {
            const GeoVertex* v0 = f.vertex(k);
            const GeoVertex* v1 = f.vertex((k + 1) % 3);
            const GeoVertex* v2 = f.vertex((k + 2) % 3);
            f.m_angles[k] = CornerAngle(v1->DistanceTo(v2), v0->DistanceTo(v1), v0->DistanceTo(v2));
            angleSum[v0->id()] += f.m_angles[k];
        }
    }
    for (size_t i = 0; i < m_vertices.size(); ++i)
        m_vertices[i].m_saddleOrBoundary = angleSum[i] > kSaddleAngleSum;
    for (const GeoEdge& edge : m_edges)
        if (edge.IsBoundary()) {
            edge.va()->m_saddleOrBoundary = true;
            edge.vb()->m_saddleOrBoundary = true;
        }
}

// Fans: a vertex's faces joined through the edges at the vertex. Each edge
// with two faces joins them; n faces with fewer than n-1 joins that merge
// groups form several fans (counted with a small union-find).
void GeoMesh::MarkSeveralFans()
{
    std::vector<unsigned> group;
    for (GeoVertex& v : m_vertices) {
        const unsigned n = v.m_adjFaces.size();
        if (n < 2)
            continue;
        group.resize(n);
        for (unsigned k = 0; k < n; ++k)
            group[k] = k;
        auto find = [&](unsigned k) {
            while (group[k] != k)
                k = group[k] = group[group[k]];
            return k;
        };
        auto indexOf = [&](const GeoFace* f) {
            for (unsigned k = 0; k < n; ++k)
                if (v.m_adjFaces[k] == f)
                    return k;
            return 0u;
        };
        unsigned fans = n;
        for (unsigned k = 0; k < v.m_adjEdges.size(); ++k) {
            const GeoEdge* e = v.m_adjEdges[k];
            if (e->IsBoundary())
                continue;
            const unsigned a = find(indexOf(e->AdjacentFaces()[0]));
            const unsigned b = find(indexOf(e->AdjacentFaces()[1]));
            if (a != b) {
                group[a] = b;
                --fans;
            }
        }
        v.m_joinsSeveralFans = fans > 1;
    }
}

}  // namespace geodesic
