// Subdivision graph: node layout, nodes near an element and node neighbours.

#include "numerics/GeodesicAlgorithmSubdivision.h"

#include <algorithm>

namespace geodesic {

// Vertex nodes become points built from the vertex itself, keeping the exact vertex; edge nodes
// carry their interpolated coordinates with the edge as base.
GeoPoint SubdivisionNode::ToPoint() const
{
    if (base && base->type() == VERTEX)
        return GeoPoint(static_cast<const GeoVertex*>(base));
    return GeoPoint(position[0], position[1], position[2], base);
}

// Orders by x, then y, then z, then node index: (1,2,3) against (1,2,5) is decided at z, and two
// nodes at one position fall back to the smaller index.
bool SubdivisionNode::TieBreakLess(const std::vector<SubdivisionNode>& nodes, unsigned a, unsigned b)
{
    const double* p = nodes[a].position;
    const double* q = nodes[b].position;
    for (int c = 0; c < 3; ++c)
        if (p[c] != q[c])
            return p[c] < q[c];
    return a < b;  // coincident nodes (duplicate vertices) still pop one by one
}

GeodesicAlgorithmSubdivision::GeodesicAlgorithmSubdivision(GeoMesh* mesh, unsigned level)
    : GeodesicAlgorithmGraphBase<SubdivisionNode>(mesh), m_level(level)
{
    m_type = SUBDIVISION;
    const std::vector<GeoVertex>& vertices = mesh->Vertices();
    const std::vector<GeoEdge>& edges = mesh->Edges();
    // Vertex nodes come first, then level nodes per edge: 4 vertices, 6 edges and level 2 give 16
    // nodes, edge e's nodes starting at 4 + 2 * e.id(). Edge ids must stay below the edge count
    // and vertex ids must equal vertex positions, or node indices overrun or mismatch.
    m_nodes.resize(vertices.size() + edges.size() * static_cast<size_t>(level));
    for (size_t i = 0; i < vertices.size(); ++i) {
        SubdivisionNode& n = m_nodes[i];
        for (int c = 0; c < 3; ++c)
            n.position[c] = vertices[i].xyz()[c];
        n.base = &vertices[i];
    }
    for (const GeoEdge& e : edges) {
        const unsigned first = FirstEdgeNode(&e);
        for (unsigned j = 0; j < level; ++j) {
            SubdivisionNode& n = m_nodes[first + j];
            // With level 3, t is 0.25, 0.5 and 0.75: the ends are never reached, so no edge node
            // coincides with a vertex node; level 0 adds no edge nodes.
            n.t = static_cast<double>(j + 1) / static_cast<double>(level + 1);
            for (int c = 0; c < 3; ++c)
                n.position[c] = (1.0 - n.t) * e.va()->xyz()[c] + n.t * e.vb()->xyz()[c];
            n.base = &e;
        }
    }
    // The longest edge length is what InitQueue receives.
    double longest = 0.0;
    for (const GeoEdge& e : mesh->Edges())
        longest = std::max(longest, e.length());
    InitQueue(longest);
}

// Collects the nodes lying on the element's closure: a vertex gives its one node, an edge its
// level nodes plus both ends, a face its three corners plus 3 * level edge nodes (9 at level 2). A
// null element or any other type leaves the list empty.
void GeodesicAlgorithmSubdivision::NodesNearPoint(const GeoElement* element, std::vector<unsigned>& nodes)
{
    nodes.clear();
    if (!element)
        return;
    auto addEdge = [&](const GeoEdge* e) {
        const unsigned first = FirstEdgeNode(e);
        for (unsigned j = 0; j < m_level; ++j)
            nodes.push_back(first + j);
    };
    switch (element->type()) {
    case VERTEX:
        nodes.push_back(static_cast<unsigned>(element->id()));
        break;
    case EDGE: {
        const GeoEdge* e = static_cast<const GeoEdge*>(element);
        addEdge(e);
        nodes.push_back(static_cast<unsigned>(e->va()->id()));
        nodes.push_back(static_cast<unsigned>(e->vb()->id()));
        break;
    }
    case FACE: {
        const GeoFace* f = static_cast<const GeoFace*>(element);
        for (unsigned k = 0; k < 3; ++k)
            nodes.push_back(static_cast<unsigned>(f->vertex(k)->id()));
        for (unsigned k = 0; k < 3; ++k)
            addEdge(f->edge(k));
        break;
    }
    default:
        break;
    }
}

void GeodesicAlgorithmSubdivision::AddNode(unsigned candidate, unsigned from, double threshold,
                                           std::vector<unsigned>& nodes, std::vector<double>& weights) const
{
    // Only nodes whose current distance exceeds threshold are reported, so a node still at
    // kInfinity passes any finite threshold; the weight is the straight-line distance from the
    // node being expanded.
    const SubdivisionNode& c = m_nodes[candidate];
    if (c.distance > threshold) {
        nodes.push_back(candidate);
        weights.push_back(graph_detail::Distance(c.position, m_nodes[from].position));
    }
}

void GeodesicAlgorithmSubdivision::AddEdgeNodes(const GeoEdge* e, unsigned from, double threshold,
                                                std::vector<unsigned>& nodes,
                                                std::vector<double>& weights) const
{
    const unsigned first = FirstEdgeNode(e);
    for (unsigned j = 0; j < m_level; ++j)
        AddNode(first + j, from, threshold, nodes, weights);
}

void GeodesicAlgorithmSubdivision::NodeNeighbours(unsigned node, std::vector<unsigned>& nodes,
                                                  std::vector<double>& weights, double threshold)
{
    nodes.clear();
    weights.clear();
    const SubdivisionNode& n = m_nodes[node];
    // A vertex node reaches, per adjacent edge, that edge's nodes and its far vertex, and per
    // adjacent face the nodes of the edge opposite the vertex. Degree 6 with 6 faces at level 1
    // gives 6 * 2 + 6 = 18 candidates. base is dereferenced unchecked, so node must be a
    // constructed index.
    if (n.base->type() == VERTEX) {
        const GeoVertex* v = static_cast<const GeoVertex*>(n.base);
        for (unsigned k = 0; k < v->AdjacentEdges().size(); ++k) {
            const GeoEdge* e = v->AdjacentEdges()[k];
            AddEdgeNodes(e, node, threshold, nodes, weights);
            AddNode(static_cast<unsigned>(e->OtherVertex(v)->id()), node, threshold, nodes, weights);
        }
        for (unsigned k = 0; k < v->AdjacentFaces().size(); ++k)
            AddEdgeNodes(v->AdjacentFaces()[k]->OppositeEdge(v), node, threshold, nodes, weights);
        return;
    }
    // An edge node reaches both ends, and per adjacent face the nodes of the other two edges and
    // the opposite vertex; nodes on its own edge are skipped. At level 1 an edge with two faces
    // gives 2 + 4 + 2 = 8 candidates.
    const GeoEdge* e = static_cast<const GeoEdge*>(n.base);
    AddNode(static_cast<unsigned>(e->va()->id()), node, threshold, nodes, weights);
    AddNode(static_cast<unsigned>(e->vb()->id()), node, threshold, nodes, weights);
    for (unsigned k = 0; k < e->AdjacentFaces().size(); ++k) {
        const GeoFace* f = e->AdjacentFaces()[k];
        for (unsigned s = 0; s < 3; ++s)
            if (f->edge(s) != e)
                AddEdgeNodes(f->edge(s), node, threshold, nodes, weights);
        AddNode(static_cast<unsigned>(f->OppositeVertex(e)->id()), node, threshold, nodes, weights);
    }
}

}  // namespace geodesic
