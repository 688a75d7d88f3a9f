#pragma once
// geodesic::GeodesicAlgorithmGraphBase<Node>: Dijkstra's propagation over a
// graph of nodes placed on the mesh, shared by the Dijkstra (nodes = mesh
// vertices) and subdivision (vertices plus points on every edge) algorithms.
// The derived class says which nodes lie near a surface element and which
// nodes neighbour a node; this class runs the queue, answers NearestSource
// and traces paths back along the previous-node chain.
//
// The queue keeps the entries in buckets of distance width w (1/128 of the
// longest graph edge or seed distance): a circular array of buckets for the
// distances ahead, and the bucket being served kept sorted. Since
// Dijkstra's keys never drop below the last one popped, bucket numbers
// floor(d / w) never fall behind the served one, and the served bucket
// pops by (distance, Node::TieBreakLess): nodes pop in exactly the order an
// ordered set of the live nodes would give, whatever w is. A node whose
// distance drops gets a new entry; the old one is recognised as outdated (its
// key differs from the node's distance) and skipped. Only the nodes a
// propagation touched are reset by the next one.

#include "numerics/GeodesicAlgorithmBase.h"

#include <algorithm>
#include <cstdint>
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
    double DistanceAtVertex(const GeoVertex* v) override
    {
        const double d = m_nodes[v->id()].distance;
        return d > m_reachedDistance ? kInfinity : d;
    }
    // Node k is vertex k for the first V nodes in both graphs.
    void DistancesAtFirstVertices(size_t count, float* out) override
    {
        const Node* nodes = m_nodes.data();
        for (size_t k = 0; k < count; ++k) {
            const double d = nodes[k].distance;
            out[k] = d > m_reachedDistance || d >= kInfinity ? std::numeric_limits<float>::infinity()
                                                              : static_cast<float>(d);
        }
    }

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
    bool IsLive(const QueueEntry& e) const { return e.distance == m_nodes[e.node].distance; }
    // "b pops before a": sorts the served bucket with its first entry last.
    struct HeapOrder {
        const GeodesicAlgorithmGraphBase* self;
        bool operator()(const QueueEntry& a, const QueueEntry& b) const { return self->Precedes(b, a); }
    };
    // Queues `node` with its current distance.
    void QueuePush(unsigned node)
    {
        const double d = m_nodes[node].distance;
        const uint64_t bucket = static_cast<uint64_t>(d * m_inverseWidth);
        ++m_queued;
        if (bucket <= m_servedBucket) {  // keep the served bucket sorted, first last
            const QueueEntry e{d, node};
            m_served.push_back(e);
            size_t k = m_served.size() - 1;
            for (; k > 0 && Precedes(m_served[k - 1], e); --k)
                m_served[k] = m_served[k - 1];
            m_served[k] = e;
            return;
        }
        const size_t slot = bucket & (kBucketCount - 1);
        m_buckets[slot].push_back({d, node});
        m_bucketBits[slot / 64] |= uint64_t(1) << (slot % 64);
    }
    // Bucket width for a propagation whose seeds are m_touched: every key in
    // the queue lies within the longest seed distance or the longest graph
    // edge ahead of the served key.
    void SetBucketWidth()
    {
        double reach = m_longestWeight;
        for (unsigned idx : m_touched)
            reach = std::max(reach, m_nodes[idx].distance);
        const double width = reach / kWidthDivisor;
        m_inverseWidth = width > 0.0 && std::isfinite(width) ? 1.0 / width : 1.0;
    }
    // Puts the first live entry on top of m_served; false when none is left.
    bool QueuePrepareTop();
    // Removes and returns the first live node (QueuePrepareTop was true).
    unsigned QueuePop()
    {
        const unsigned node = m_served.back().node;
        m_served.pop_back();
        --m_queued;
        return node;
    }
    double QueueTopDistance() const { return m_served.back().distance; }
    void QueueClear()
    {
        for (size_t slot = 0; slot < kBucketCount; ++slot)
            if (m_bucketBits[slot / 64] & (uint64_t(1) << (slot % 64)))
                m_buckets[slot].clear();
        std::fill(std::begin(m_bucketBits), std::end(m_bucketBits), 0);
        m_served.clear();
        m_servedBucket = 0;
        m_queued = 0;
    }
    // Lowers node `m` to distance d through node `from` (of source `source`).
    void Improve(unsigned m, double d, unsigned from, unsigned source)
    {
        Node& n = m_nodes[m];
        if (n.distance >= kInfinity)
            m_touched.push_back(m);
        n.distance = d;
        n.source = source;
        n.previous = from;
        QueuePush(m);
    }
    // Relaxes the neighbours of the popped node `node` (distance final):
    // each one farther than the node's distance plus the graph edge gets
    // that sum, the node's source and the node as its previous node.
    virtual void RelaxNeighbours(unsigned node);
    // A hint that `node` will probably be relaxed next.
    virtual void Prefetch(unsigned) {}
    // Position of a node and the surface point it stands for.
    virtual const double* NodeXyz(unsigned node) const = 0;
    virtual GeoPoint NodePoint(unsigned node) const = 0;
    // Called once the derived class has made its nodes; `longestWeight`
    // bounds the weight of every graph edge.
    void InitQueue(double longestWeight)
    {
        m_longestWeight = longestWeight;
        m_buckets.resize(kBucketCount);
        QueueClear();
    }
    // The node of `point` nearest to it through the graph (by node distance
    // plus straight-line distance), kNoNode if none is reached.
    unsigned BestNode(const GeoPoint& point, double& distance);
    // Steps 1-2 of a propagation: resets the nodes the previous one touched
    // and gives the nodes near each source (m_sources) their straight-line
    // distance from it; m_touched then lists exactly the seeded nodes.
    void ResetAndSeedNodes();
    // The start of every propagation: timer, stop conditions and sources
    // set, the nodes seeded, and the queue holding exactly the seeded ones.
    void BeginPropagation(const std::vector<GeoPoint>& sources, double maxDistance,
                          const std::vector<GeoPoint>* stopPoints);

    std::vector<Node> m_nodes;
    // Bucket count: the width is set so that every key in the queue lies
    // less than kBucketCount buckets ahead of the served one.
    static constexpr size_t kBucketCount = 2048;  // a power of two
    // Well below kBucketCount. Measured on a 10k-vertex mesh: wider buckets
    // (128 per longest edge rather than 256 or 1024) cost fewer cache misses
    // and mispredicted branches per pop; much wider ones sort too much.
    static constexpr double kWidthDivisor = 128.0;
    std::vector<std::vector<QueueEntry>> m_buckets;
    uint64_t m_bucketBits[kBucketCount / 64] = {};  // non-empty buckets
    std::vector<QueueEntry> m_served;               // served bucket, first entry last
    uint64_t m_servedBucket = 0;
    size_t m_queued = 0;  // entries, outdated ones included
    double m_longestWeight = 0.0;
    double m_inverseWidth = 1.0;
    std::vector<unsigned> m_touched;   // nodes given a finite distance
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
void GeodesicAlgorithmGraphBase<Node>::BeginPropagation(const std::vector<GeoPoint>& sources,
                                                        double maxDistance,
                                                        const std::vector<GeoPoint>* stopPoints)
{
    StartTimer();
    SetStopConditions(stopPoints, maxDistance);
    m_sources = sources;
    QueueClear();
    m_reachedDistance = kInfinity;
    ResetAndSeedNodes();
    SetBucketWidth();
    for (unsigned idx : m_touched)
        QueuePush(idx);
}

template <class Node>
void GeodesicAlgorithmGraphBase<Node>::RunPropagation(const std::vector<GeoPoint>& sources,
                                                      double maxDistance,
                                                      const std::vector<GeoPoint>* stopPoints)
{
    BeginPropagation(sources, maxDistance, stopPoints);

    auto distanceAtVertex = [this](const GeoVertex* v) { return m_nodes[v->id()].distance; };
    unsigned satisfied = 0;
    unsigned long pops = 0;
    while (QueuePrepareTop()) {
        // The test runs before pops 1, 11, 21, ...
        if (pops % 10 == 0 && StopConditionsMet(QueueTopDistance(), satisfied, distanceAtVertex))
            break;
        ++pops;
        const unsigned node = QueuePop();
        if (!m_served.empty())
            Prefetch(m_served.back().node);  // the likely next node
        RelaxNeighbours(node);
    }
    m_reachedDistance = QueuePrepareTop() ? QueueTopDistance() : kInfinity;
    StopTimer();
}

template <class Node>
void GeodesicAlgorithmGraphBase<Node>::ResetAndSeedNodes()
{
    for (unsigned idx : m_touched) {
        Node& n = m_nodes[idx];
        n.distance = kInfinity;
        n.previous = kNoNode;
        n.source = kNoSource;
    }
    m_touched.clear();

    std::vector<unsigned>& near = m_scratchNodes;
    for (unsigned j = 0; j < m_sources.size(); ++j) {
        const GeoPoint& s = m_sources[j];
        if (!s.BaseElement())
            continue;
        NodesNearPoint(s.BaseElement(), near);
        for (unsigned idx : near) {
            Node& n = m_nodes[idx];
            const double d = graph_detail::Distance(NodeXyz(idx), s.xyz());
            if (n.distance > d) {
                if (n.distance >= kInfinity)
                    m_touched.push_back(idx);
                n.distance = d;
                n.source = j;
                n.previous = kNoNode;
            }
        }
    }
}

template <class Node>
bool GeodesicAlgorithmGraphBase<Node>::QueuePrepareTop()
{
    constexpr size_t kWords = kBucketCount / 64;
    for (;;) {
        while (!m_served.empty() && !IsLive(m_served.back())) {
            m_served.pop_back();
            --m_queued;
        }
        if (!m_served.empty())
            return true;
        if (m_queued == 0)
            return false;
        // The next non-empty bucket after the served one, circularly.
        const size_t from = (m_servedBucket + 1) % kBucketCount;
        size_t word = from / 64;
        uint64_t bits = m_bucketBits[word] & (~uint64_t(0) << (from % 64));
        for (size_t step = 0; !bits && step <= kWords; ++step) {
            word = (word + 1) % kWords;
            bits = m_bucketBits[word];
        }
        if (!bits) {  // cannot happen while entries are counted; stay safe
            QueueClear();
            return false;
        }
        const size_t slot = word * 64 + static_cast<size_t>(__builtin_ctzll(bits));
        m_servedBucket += (slot + kBucketCount - m_servedBucket % kBucketCount) % kBucketCount;
        std::vector<QueueEntry>& bucket = m_buckets[slot];
        for (const QueueEntry& e : bucket) {
            if (IsLive(e))
                m_served.push_back(e);
            else
                --m_queued;
        }
        bucket.clear();
        m_bucketBits[slot / 64] &= ~(uint64_t(1) << (slot % 64));
        std::sort(m_served.begin(), m_served.end(), HeapOrder{this});  // first entry last
    }
}

template <class Node>
void GeodesicAlgorithmGraphBase<Node>::RelaxNeighbours(unsigned idx)
{
    const double dn = m_nodes[idx].distance;
    const unsigned source = m_nodes[idx].source;
    std::vector<unsigned>& neighbours = m_scratchNodes;
    std::vector<double>& weights = m_scratchWeights;
    NodeNeighbours(idx, neighbours, weights, dn);
    for (size_t k = 0; k < neighbours.size(); ++k) {
        const double nd = dn + weights[k];
        if (nd < m_nodes[neighbours[k]].distance)
            Improve(neighbours[k], nd, idx, source);
    }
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
        const double d = m_nodes[idx].distance + graph_detail::Distance(NodeXyz(idx), point.xyz());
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
    if (graph_detail::Distance(NodeXyz(idx), point.xyz()) > 1e-50)
        path.push_back(NodePoint(idx));
    // The chain is at most as long as the node count; a loop is impossible
    // since every previous node has a strictly smaller distance.
    for (idx = m_nodes[idx].previous; idx != kNoNode; idx = m_nodes[idx].previous)
        path.push_back(NodePoint(idx));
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
