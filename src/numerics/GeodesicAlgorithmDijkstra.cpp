// Dijkstra's algorithm on the mesh edge graph: node layout and neighbours.

#include "numerics/GeodesicAlgorithmDijkstra.h"

#include <algorithm>

namespace geodesic {

GeodesicAlgorithmDijkstra::GeodesicAlgorithmDijkstra(GeoMesh* mesh)
    : GeodesicAlgorithmGraphBase<DijkstraNode>(mesh)
{
    m_type = DIJKSTRA;
    const std::vector<GeoVertex>& vertices = mesh->Vertices();
    m_nodes.resize(vertices.size());
    m_offset.assign(vertices.size() + 1, 0);
    for (size_t i = 0; i < vertices.size(); ++i) {
        m_offset[i + 1] = m_offset[i] + vertices[i].AdjacentEdges().size();
    }
    m_links.resize(m_offset.back());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const GeoVertex& v = vertices[i];
        for (unsigned k = 0; k < v.AdjacentEdges().size(); ++k) {
            const GeoEdge* e = v.AdjacentEdges()[k];
            m_links[m_offset[i] + k] = {static_cast<unsigned>(e->OtherVertex(&v)->id()), e->length()};
        }
    }
    double longest = 0.0;
    for (const GeoEdge& e : mesh->Edges())
        longest = std::max(longest, e.length());
    InitQueue(longest);
}

void GeodesicAlgorithmDijkstra::RelaxNeighbours(unsigned node)
{
    const double dn = m_nodes[node].distance;
    const unsigned source = m_nodes[node].source;
    const Link* link = m_links.data() + m_offset[node];
    const Link* end = m_links.data() + m_offset[node + 1];
    for (; link != end; ++link) {
        const double nd = dn + link->length;
        if (nd < m_nodes[link->other].distance)
            Improve(link->other, nd, node, source);
    }
}

void GeodesicAlgorithmDijkstra::NodesNearPoint(const GeoElement* element, std::vector<unsigned>& nodes)
{
    nodes.clear();
    if (!element)
        return;
    switch (element->type()) {
    case VERTEX:
        nodes.push_back(static_cast<unsigned>(element->id()));
        break;
    case EDGE: {
        const GeoEdge* e = static_cast<const GeoEdge*>(element);
        nodes.push_back(static_cast<unsigned>(e->va()->id()));
        nodes.push_back(static_cast<unsigned>(e->vb()->id()));
        break;
    }
    case FACE: {
        const GeoFace* f = static_cast<const GeoFace*>(element);
        for (unsigned k = 0; k < 3; ++k)
            nodes.push_back(static_cast<unsigned>(f->vertex(k)->id()));
        break;
    }
    default:
        break;
    }
}

void GeodesicAlgorithmDijkstra::NodeNeighbours(unsigned node, std::vector<unsigned>& nodes,
                                               std::vector<double>& weights, double threshold)
{
    nodes.clear();
    weights.clear();
    for (unsigned k = m_offset[node]; k < m_offset[node + 1]; ++k) {
        const Link& link = m_links[k];
        if (threshold + link.length < m_nodes[link.other].distance) {
            nodes.push_back(link.other);
            weights.push_back(link.length);
        }
    }
}

}  // namespace geodesic
