#include "numerics/ThreadSafeKdTree.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace {

// Points per leaf. With 21 neighbours wanted, leaves of 16 read a few
// consecutive runs of points instead of descending through many small
// cells; measured 12 % faster than 8 on 4.8M points, 32 no faster still.
constexpr int kLeafSize = 16;

}  // namespace

// The k best candidates so far, sorted by (distance, index).
struct CThreadSafeKdTree::Best {
    int k = 0;
    int count = 0;
    int* idx = nullptr;
    double* dist = nullptr;

    double worst() const { return count < k ? 1e300 : dist[count - 1]; }

    void offer(double d, int i)
    {
        if (count == k && (d > dist[k - 1] || (d == dist[k - 1] && i > idx[k - 1])))
            return;
        int pos = count < k ? count++ : k - 1;
        while (pos > 0 && (dist[pos - 1] > d || (dist[pos - 1] == d && idx[pos - 1] > i))) {
            dist[pos] = dist[pos - 1];
            idx[pos] = idx[pos - 1];
            --pos;
        }
        dist[pos] = d;
        idx[pos] = i;
    }
};

int CThreadSafeKdTree::nodeCount(int n)
{
    if (n <= kLeafSize)
        return 1;
    return 1 + nodeCount(n / 2) + nodeCount(n - n / 2);
}

CThreadSafeKdTree::CThreadSafeKdTree(const std::vector<Vector3>& points, int threads)
{
    const int n = static_cast<int>(points.size());
    if (n == 0)
        return;
    m_entries.resize(static_cast<std::size_t>(n));
    float lo[3] = {points[0].x, points[0].y, points[0].z};
    float hi[3] = {lo[0], lo[1], lo[2]};
    for (int i = 0; i < n; ++i) {
        const Vector3& p = points[static_cast<std::size_t>(i)];
        m_entries[static_cast<std::size_t>(i)] = Entry{{p.x, p.y, p.z}, i};
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], p[c]);
            hi[c] = std::max(hi[c], p[c]);
        }
    }
    // The node layout depends only on n, so subtrees can be built on their
    // own threads into slots reserved for them.
    m_nodes.resize(static_cast<std::size_t>(nodeCount(n)));
    int spawnDepth = 0;
    while ((1 << spawnDepth) < threads && spawnDepth < 6)
        ++spawnDepth;
    build(0, 0, n, lo, hi, spawnDepth);
}

void CThreadSafeKdTree::build(int nodeIndex, int begin, int end, float lo[3], float hi[3], int spawnDepth)
{
    Node& node = m_nodes[static_cast<std::size_t>(nodeIndex)];
    node.begin = begin;
    node.end = end;
    if (end - begin <= kLeafSize)
        return;
    // Split the cell's widest side at the median of its points.
    int axis = 0;
    for (int c = 1; c < 3; ++c)
        if (hi[c] - lo[c] > hi[axis] - lo[axis])
            axis = c;
    const int mid = begin + (end - begin) / 2;
    std::nth_element(m_entries.begin() + begin, m_entries.begin() + mid, m_entries.begin() + end,
                     [axis](const Entry& a, const Entry& b) { return a.p[axis] < b.p[axis]; });
    const float split = m_entries[static_cast<std::size_t>(mid)].p[axis];
    node.axis = axis;
    node.split = split;
    const int left = nodeIndex + 1;
    node.right = left + nodeCount(mid - begin);
    const int right = node.right;

    float leftHi[3] = {hi[0], hi[1], hi[2]}, rightLo[3] = {lo[0], lo[1], lo[2]};
    leftHi[axis] = split;
    rightLo[axis] = split;
    if (spawnDepth > 0) {
        try {
            std::thread leftBuilder([=, this]() mutable { build(left, begin, mid, lo, leftHi, spawnDepth - 1); });
            build(right, mid, end, rightLo, hi, spawnDepth - 1);
            leftBuilder.join();
            return;
        } catch (const std::system_error&) {
            // No thread to be had: build both sides here.
        }
    }
    build(left, begin, mid, lo, leftHi, 0);
    build(right, mid, end, rightLo, hi, 0);
}

void CThreadSafeKdTree::search(int nodeIndex, const double q[3], double off[3], double boxDist, Best& best) const
{
    const Node& node = m_nodes[static_cast<std::size_t>(nodeIndex)];
    if (node.right < 0) {
        for (int i = node.begin; i < node.end; ++i) {
            const Entry& e = m_entries[static_cast<std::size_t>(i)];
            const double dx = q[0] - e.p[0], dy = q[1] - e.p[1], dz = q[2] - e.p[2];
            best.offer(dx * dx + dy * dy + dz * dz, e.index);
        }
        return;
    }
    // Nearer side first; the far side only when its cell can hold a point at
    // most as far as the worst kept one (equal distances may still win by
    // index).
    const double diff = q[node.axis] - static_cast<double>(node.split);
    const int nearChild = diff <= 0 ? nodeIndex + 1 : node.right;
    const int farChild = diff <= 0 ? node.right : nodeIndex + 1;
    search(nearChild, q, off, boxDist, best);
    const double oldOff = off[node.axis];
    const double farBox = boxDist - oldOff * oldOff + diff * diff;
    if (farBox <= best.worst()) {
        off[node.axis] = diff;
        search(farChild, q, off, farBox, best);
        off[node.axis] = oldOff;
    }
}

void CThreadSafeKdTree::Search(const Vector3& query, int k, std::vector<int>& indices,
                               std::vector<double>* squaredDists) const
{
    k = std::max(0, std::min(k, Size()));
    indices.resize(static_cast<std::size_t>(k));
    thread_local std::vector<double> scratch;
    std::vector<double>& dists = squaredDists ? *squaredDists : scratch;
    dists.resize(static_cast<std::size_t>(k));
    if (k == 0)
        return;
    Best best;
    best.k = k;
    best.idx = indices.data();
    best.dist = dists.data();
    const double q[3] = {query.x, query.y, query.z};
    double off[3] = {0.0, 0.0, 0.0};
    search(0, q, off, 0.0, best);
}

std::vector<int> CThreadSafeKdTree::IndicesInTreeOrder() const
{
    std::vector<int> order;
    order.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        order.push_back(e.index);
    return order;
}
