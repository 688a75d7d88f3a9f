#pragma once
// geodesic::GeodesicAlgorithmGraphBase<Node>: Dijkstra's propagation over a
// graph of nodes placed on the mesh, shared by the Dijkstra (nodes = mesh
// vertices) and subdivision (vertices plus points on every edge) algorithms.
// The derived class says which nodes lie near a surface element and which
// nodes neighbour a node; this class runs the queue, answers NearestSource
// and traces paths back along the previous-node chain.
//
// The queue is a binary heap of (distance, node) entries with lazy removal:
// an entry whose distance no longer matches its node's is skipped. Nodes pop
// in exactly the order an ordered set of the live nodes would give them:
// smaller distance first, equal distances by Node::TieBreakLess.

#include "numerics/GeodesicAlgorithmBase.h"

#include <algorithm>
#include <iostream>

namespace geodesic {

constexpr unsigned kNoNode = std::numeric_limits<unsigned>::max();

template <class Node>
class GeodesicAlgorithmGraphBase : public GeodesicAlgorithmBase {
public:
    using GeodesicAlgorithmBase::GeodesicAlgorithmBase;

    void RunPropagation(const std::vector<GeoPoint>& sources, double maxDistance = kInfinity,
                        const std::vector<GeoPoint>* stopPoints = nullptr) override;
    void TracePath(const GeoPoint& point, std::vector<GeoPoint>& path) override;
    unsigned NearestSource(const GeoPoint& point, double& distance) override;
    void PrintStats() override;

    // Indices of the nodes that lie on `element` (a vertex, edge or face).
    virtual void NodesNearPoint(const GeoElement* element, std::vector<unsigned>& nodes) = 0;
    // Neighbours of `node` whose distance is above `threshold`, with the
    // lengths of the graph edges leading to them.
    virtual void NodeNeighbours(unsigned node, std::vector<unsigned>& nodes,
                                std::vector<double>& weights, double threshold) = 0;

    const std::vector<Node>& Nodes() const { return m_nodes; }

protected:
    struct QueueEntry {
        double distance;
        unsigned node;
    };

    // True when `a` pops before `b`.
    bool Precedes(const QueueEntry& a, const QueueEntry& b) const
    {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return Node::TieBreakLess(m_nodes, a.node, b.node);
    }
    void Push(unsigned node)
    {
        m_queue.push_back({m_nodes[node].distance, node});
        std::push_heap(m_queue.begin(), m_queue.end(), HeapOrder{this});
    }
    void Pop()
    {
        std::pop_heap(m_queue.begin(), m_queue.end(), HeapOrder{this});
        m_queue.pop_back();
    }
    // Removes outdated entries from the top, so that the top is live.
    void DropStale()
    {
        while (!m_queue.empty() && m_queue.front().distance != m_nodes[m_queue.front().node].distance)
            Pop();
    }
    // The node of `point` nearest to it through the graph (by node distance
    // plus straight-line distance), kNoNode if none is reached.
    unsigned BestNode(const GeoPoint& point, double& distance);

    struct HeapOrder {
        const GeodesicAlgorithmGraphBase* self;
        bool operator()(const QueueEntry& a, const QueueEntry& b) const { return self->Precedes(b, a); }
    };

    std::vector<Node> m_nodes;
    std::vector<QueueEntry> m_queue;
    std::vector<GeoPoint> m_sources;
    std::vector<unsigned> m_scratchNodes;
    std::vector<double> m_scratchWeights;
};

namespace graph_detail {
inline double Distance(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
}  // namespace graph_detail

template <class Node>
void GeodesicAlgorithmGraphBase<Node>::RunPropagation(const std::vector<GeoPoint>& sources,
                                                      double maxDistance,
                                                      const std::vector<GeoPoint>* stopPoints)
{
    StartTimer();
    SetStopConditions(stopPoints, maxDistance);
    m_sources = sources;
    m_queue.clear();
    m_reachedDistance = kInfinity;
    for (Node& n : m_nodes) {
        n.distance = kInfinity;
        n.previous = kNoNode;
        n.source = kNoSource;
    }

    std::vector<unsigned>& near = m_scratchNodes;
    for (unsigned j = 0; j < m_sources.size(); ++j) {
        const GeoPoint& s = m_sources[j];
        if (!s.BaseElement())
            continue;
        NodesNearPoint(s.BaseElement(), near);
        for (unsigned idx : near) {
            Node& n = m_nodes[idx];
            const double d = graph_detail::Distance(n.xyz(), s.xyz());
            if (n.distance > d) {
                n.distance = d;
                n.source = j;
                n.previous = kNoNode;
            }
        }
    }
    for (unsigned i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].distance < kInfinity)
            Push(i);

    auto distanceAtVertex = [this](const GeoVertex* v) { return m_nodes[v->id()].distance; };
    unsigned satisfied = 0;
    unsigned long pops = 0;
    std::vector<unsigned>& neighbours = m_scratchNodes;
    std::vector<double>& weights = m_scratchWeights;
    for (;;) {
        DropStale();
        if (m_queue.empty())
            break;
        // The test runs before pops 1, 11, 21, ...
        if (pops % 10 == 0 && StopConditionsMet(m_queue.front().distance, satisfied, distanceAtVertex))
            break;
        ++pops;
        const unsigned idx = m_queue.front().node;
        Pop();
        const double dn = m_nodes[idx].distance;
        const unsigned source = m_nodes[idx].source;
        NodeNeighbours(idx, neighbours, weights, dn);
        for (size_t k = 0; k < neighbours.size(); ++k) {
            Node& m = m_nodes[neighbours[k]];
            const double nd = dn + weights[k];
            if (nd < m.distance) {
                m.distance = nd;
                m.source = source;
                m.previous = idx;
                Push(neighbours[k]);
            }
        }
    }
    DropStale();
    m_reachedDistance = m_queue.empty() ? kInfinity : m_queue.front().distance;
    StopTimer();
}

template <class Node>
unsigned GeodesicAlgorithmGraphBase<Node>::BestNode(const GeoPoint& point, double& distance)
{
    distance = kInfinity;
    if (!point.BaseElement())
        return kNoNode;
    if (point.type() == VERTEX) {
        const unsigned idx = static_cast<unsigned>(point.BaseElement()->id());
        distance = m_nodes[idx].distance;
        return idx;
    }
    unsigned best = kNoNode;
    std::vector<unsigned> near;
    NodesNearPoint(point.BaseElement(), near);
    for (unsigned idx : near) {
        const double d = m_nodes[idx].distance + graph_detail::Distance(m_nodes[idx].xyz(), point.xyz());
        if (d < distance) {
            distance = d;
            best = idx;
        }
    }
    return best;
}

template <class Node>
unsigned GeodesicAlgorithmGraphBase<Node>::NearestSource(const GeoPoint& point, double& distance)
{
    const unsigned idx = BestNode(point, distance);
    if (idx == kNoNode || distance > m_reachedDistance || distance >= kInfinity) {
        distance = kInfinity;
        return kNoSource;
    }
    return m_nodes[idx].source;
}

template <class Node>
void GeodesicAlgorithmGraphBase<Node>::TracePath(const GeoPoint& point, std::vector<GeoPoint>& path)
{
    path.clear();
    double distance;
    const unsigned source = NearestSource(point, distance);
    if (source == kNoSource || distance > 5e99)
        return;
    unsigned idx = BestNode(point, distance);
    path.push_back(point);
    if (graph_detail::Distance(m_nodes[idx].xyz(), point.xyz()) > 1e-50)
        path.push_back(m_nodes[idx].ToPoint());
    // The chain is at most as long as the node count; a loop is impossible
    // since every previous node has a strictly smaller distance.
    for (idx = m_nodes[idx].previous; idx != kNoNode; idx = m_nodes[idx].previous)
        path.push_back(m_nodes[idx].ToPoint());
    const GeoPoint& s = m_sources[source];
    if (s.DistanceTo(path.back()) > 1e-50)
        path.push_back(s);
}

template <class Node>
void GeodesicAlgorithmGraphBase<Node>::PrintStats()
{
    GeodesicAlgorithmBase::PrintStats();
    std::cout << "uses about " << m_nodes.size() * Node::kRecordSize / 1e6 << "Mb of memory"
              << std::endl;
}

}  // namespace geodesic
