#pragma once
// geodesic::GeoMesh: the geodesic engine's own double-precision triangle mesh
// with full vertex/edge/face adjacency, corner angles and the saddle/boundary
// flag of every vertex. Built once from flat coordinate and index arrays;
// adjacency lists are fixed-size pointer arrays carved from a block pool.
// GeoPoint is a point on the surface with the element it lies on.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace geodesic {

// Distances at or above this value mean "not reached".
constexpr double kInfinity = 1e100;

enum ElementType { VERTEX = 0, EDGE = 1, FACE = 2, UNDEFINED_POINT = 3 };

class GeoElement;
class GeoVertex;
class GeoEdge;
class GeoFace;

// A fixed-size list of element pointers living in the mesh's slot pool.
template <class T>
class ElementList {
public:
    unsigned size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* operator[](unsigned i) const { return static_cast<T*>(m_items[i]); }
    void Attach(GeoElement** items, unsigned n)
    {
        m_items = items;
        m_size = n;
    }
    GeoElement** Slots() const { return m_items; }

private:
    GeoElement** m_items = nullptr;
    unsigned m_size = 0;
};

class GeoElement {
public:
    int id() const { return m_id; }
    ElementType type() const { return m_type; }
    const ElementList<GeoVertex>& AdjacentVertices() const { return m_adjVertices; }
    const ElementList<GeoEdge>& AdjacentEdges() const { return m_adjEdges; }
    const ElementList<GeoFace>& AdjacentFaces() const { return m_adjFaces; }

protected:
    explicit GeoElement(ElementType type) : m_type(type) {}
    friend class GeoMesh;
    int m_id = -1;
    ElementType m_type;
    ElementList<GeoVertex> m_adjVertices;
    ElementList<GeoEdge> m_adjEdges;
    ElementList<GeoFace> m_adjFaces;
};

class GeoVertex : public GeoElement {
public:
    GeoVertex() : GeoElement(VERTEX) {}
    double x() const { return m_xyz[0]; }
    double y() const { return m_xyz[1]; }
    double z() const { return m_xyz[2]; }
    const double* xyz() const { return m_xyz; }
    bool SaddleOrBoundary() const { return m_saddleOrBoundary; }
    // True when the vertex's faces form more than one fan (groups joined
    // through edges at the vertex): the fans touch only at this vertex.
    bool JoinsSeveralFans() const { return m_joinsSeveralFans; }

    double DistanceTo(const double* p) const
    {
        const double dx = m_xyz[0] - p[0], dy = m_xyz[1] - p[1], dz = m_xyz[2] - p[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    double DistanceTo(const GeoVertex* v) const { return DistanceTo(v->m_xyz); }

private:
    friend class GeoMesh;
    double m_xyz[3] = {0.0, 0.0, 0.0};
    bool m_saddleOrBoundary = false;
    bool m_joinsSeveralFans = false;
};

class GeoEdge : public GeoElement {
public:
    GeoEdge() : GeoElement(EDGE) {}
    GeoVertex* va() const { return m_adjVertices[0]; }  // the smaller vertex index
    GeoVertex* vb() const { return m_adjVertices[1]; }
    double length() const { return m_length; }
    bool IsBoundary() const { return m_adjFaces.size() < 2; }
    bool Has(const GeoVertex* v) const { return va() == v || vb() == v; }
    GeoVertex* OtherVertex(const GeoVertex* v) const { return va() == v ? vb() : va(); }
    // The face across the edge from f, or null on the boundary.
    GeoFace* OppositeFace(const GeoFace* f) const;

private:
    friend class GeoMesh;
    double m_length = 0.0;
};

class GeoFace : public GeoElement {
public:
    GeoFace() : GeoElement(FACE) {}
    GeoVertex* vertex(unsigned k) const { return m_adjVertices[k]; }
    GeoEdge* edge(unsigned k) const { return m_adjEdges[k]; }
    double angle(unsigned k) const { return m_angles[k]; }

    // Corner angle at v (one of the face's vertices).
    double VertexAngle(const GeoVertex* v) const;
    // The face's vertex that is not an end of e.
    GeoVertex* OppositeVertex(const GeoEdge* e) const;
    // The face's edge that does not touch v.
    GeoEdge* OppositeEdge(const GeoVertex* v) const;
    // The face's other edge (not e) that has v as an end.
    GeoEdge* NextEdge(const GeoEdge* e, const GeoVertex* v) const;

private:
    friend class GeoMesh;
    double m_angles[3] = {0.0, 0.0, 0.0};
};

// A point on the surface: coordinates and the element it lies on.
class GeoPoint {
public:
    GeoPoint() = default;
    explicit GeoPoint(const GeoVertex* v);
    GeoPoint(double x, double y, double z, const GeoElement* base)
        : m_xyz{x, y, z}, m_base(base)
    {
    }
    // The point at fraction t from va to vb of an edge.
    GeoPoint(const GeoEdge* e, double t);

    double x() const { return m_xyz[0]; }
    double y() const { return m_xyz[1]; }
    double z() const { return m_xyz[2]; }
    const double* xyz() const { return m_xyz; }
    const GeoElement* BaseElement() const { return m_base; }
    ElementType type() const { return m_base ? m_base->type() : UNDEFINED_POINT; }

    double DistanceTo(const double* p) const
    {
        const double dx = m_xyz[0] - p[0], dy = m_xyz[1] - p[1], dz = m_xyz[2] - p[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    double DistanceTo(const GeoPoint& p) const { return DistanceTo(p.m_xyz); }
    double DistanceTo(const GeoVertex* v) const { return DistanceTo(v->xyz()); }

private:
    double m_xyz[3] = {0.0, 0.0, 0.0};
    const GeoElement* m_base = nullptr;
};

class GeoMesh {
public:
    enum class BuildResult { Ok, BadInput, NotManifold };

    GeoMesh() = default;
    GeoMesh(const GeoMesh&) = delete;
    GeoMesh& operator=(const GeoMesh&) = delete;

    // coords: x, y, z per vertex; faces: three vertex indices per face.
    // Fails (leaving an empty mesh and a reason in `error`) on a face index
    // out of range, a face naming one vertex twice, a length not divisible by
    // three, or three or more faces on one vertex pair.
    BuildResult Build(const std::vector<double>& coords, const std::vector<unsigned>& faces,
                      std::string* error = nullptr);

    std::vector<GeoVertex>& Vertices() { return m_vertices; }
    std::vector<GeoEdge>& Edges() { return m_edges; }
    std::vector<GeoFace>& Faces() { return m_faces; }
    const std::vector<GeoVertex>& Vertices() const { return m_vertices; }
    const std::vector<GeoEdge>& Edges() const { return m_edges; }
    const std::vector<GeoFace>& Faces() const { return m_faces; }

    void Clear();

private:
    // Hands out `n` consecutive pointer slots from the current block, opening
    // a new block of 4*(V+F) slots when the current one is full.
    GeoElement** AllocateSlots(unsigned n);

    // The steps of Build, in order. SortedSides returns one record per face
    // side sorted by vertex pair and counts the edges, or fails on three
    // faces on one pair; the others fill what their names say.
    struct SideRecord;
    static const char* CheckFaces(const std::vector<unsigned>& faces, size_t nV);
    static bool SortedSides(const std::vector<unsigned>& faces, std::vector<SideRecord>& sides, size_t& nE);
    void CreateVerticesAndFaces(const std::vector<double>& coords, const std::vector<unsigned>& faces);
    void BuildVertexFaces(const std::vector<unsigned>& faces);
    void BuildEdges(const std::vector<SideRecord>& sides, size_t nE);
    void BuildEdgeAdjacency();
    void ComputeAnglesAndFlags();
    void MarkSeveralFans();

    std::vector<GeoVertex> m_vertices;
    std::vector<GeoEdge> m_edges;
    std::vector<GeoFace> m_faces;

    std::vector<std::unique_ptr<GeoElement*[]>> m_slotBlocks;
    size_t m_blockSize = 0;
    size_t m_blockUsed = 0;
};

}  // namespace geodesic
