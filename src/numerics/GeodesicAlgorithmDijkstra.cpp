// Dijkstra's algorithm on the mesh edge graph: node layout and neighbours.

#include "numerics/GeodesicAlgorithmDijkstra.h"

#include "base/Prefetch.h"

#include <algorithm>
#include <cstdint>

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

void GeodesicAlgorithmDijkstra::RunPropagation(const std::vector<GeoPoint>& sources, double maxDistance,
                                               const std::vector<GeoPoint>* stopPoints)
{
    BeginPropagation(sources, maxDistance, stopPoints);

    DijkstraNode* nodes = m_nodes.data();
    const Link* links = m_links.data();
    const unsigned* offset = m_offset.data();
    auto distanceAtVertex = [nodes](const GeoVertex* v) { return nodes[v->id()].distance; };
    unsigned satisfied = 0;
    unsigned untilTest = 0;  // pops left before the next stop test
    while (QueuePrepareTop()) {
        // The test runs before pops 1, 11, 21, ...
        if (untilTest == 0) {
            if (StopConditionsMet(QueueTopDistance(), satisfied, distanceAtVertex))
                break;
            untilTest = 10;
        }
        --untilTest;
        const unsigned node = QueuePop();
        if (!m_served.empty())  // the likely next node
            PrefetchForRead(links + offset[m_served.back().node]);
        const double dn = nodes[node].distance;
        const unsigned source = nodes[node].source;
        // First compare every neighbour without branching, then improve the
        // ones that got closer: the outcome of each comparison is close to
        // random, and a mispredicted branch per neighbour costs more than
        // the comparisons themselves. Improving one neighbour does not
        // change the comparison of another (the second test only matters
        // for a neighbour listed twice, and is then strict as in one pass).
        for (unsigned first = offset[node], end = offset[node + 1]; first < end; first += 32) {
            const unsigned count = std::min(32u, end - first);
            const Link* group = links + first;
            uint32_t closer = 0;
            for (unsigned k = 0; k < count; ++k)
                closer |= static_cast<uint32_t>(dn + group[k].length < nodes[group[k].other].distance) << k;
            for (; closer; closer &= closer - 1) {
                const Link& link = group[__builtin_ctz(closer)];
                const double nd = dn + link.length;
                if (nd < nodes[link.other].distance)
                    Improve(link.other, nd, node, source);
            }
        }
    }
    m_reachedDistance = QueuePrepareTop() ? QueueTopDistance() : kInfinity;
    StopTimer();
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
