#include "numerics/ThreadSafeKdTree.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int kLeafSize = 8;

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

CThreadSafeKdTree::CThreadSafeKdTree(const std::vector<Vector3>& points)
{
    const int n = static_cast<int>(points.size());
    if (n == 0)
        return;
    m_index.resize(static_cast<std::size_t>(n));
    std::iota(m_index.begin(), m_index.end(), 0);
    // Sorting indices needs the coordinates in the input order; they are
    // copied into tree order once the tree stands.
    m_points.resize(static_cast<std::size_t>(n) * 3);
    for (int i = 0; i < n; ++i) {
        m_points[3 * i] = points[static_cast<std::size_t>(i)].x;
        m_points[3 * i + 1] = points[static_cast<std::size_t>(i)].y;
        m_points[3 * i + 2] = points[static_cast<std::size_t>(i)].z;
    }
    m_nodes.reserve(static_cast<std::size_t>(2 * (n / kLeafSize) + 1));
    build(0, n);
    std::vector<float> ordered(m_points.size());
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            ordered[3 * i + c] = m_points[3 * m_index[i] + c];
    m_points.swap(ordered);
}

int CThreadSafeKdTree::build(int begin, int end)
{
    const int self = static_cast<int>(m_nodes.size());
    m_nodes.push_back(Node{begin, end});
    if (end - begin <= kLeafSize)
        return self;
    // Split the widest extent at its median.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int i = begin; i < end; ++i)
        for (int c = 0; c < 3; ++c) {
            const float v = m_points[3 * m_index[i] + c];
            lo[c] = std::min(lo[c], v);
            hi[c] = std::max(hi[c], v);
        }
    int axis = 0;
    for (int c = 1; c < 3; ++c)
        if (hi[c] - lo[c] > hi[axis] - lo[axis])
            axis = c;
    const int mid = begin + (end - begin) / 2;
    std::nth_element(m_index.begin() + begin, m_index.begin() + mid, m_index.begin() + end,
                     [&](int a, int b) { return m_points[3 * a + axis] < m_points[3 * b + axis]; });
    const float split = m_points[3 * m_index[mid] + axis];
    const int left = build(begin, mid);
    const int right = build(mid, end);
    Node& node = m_nodes[static_cast<std::size_t>(self)];
    node.left = left;
    node.right = right;
    node.axis = axis;
    node.split = split;
    return self;
}

void CThreadSafeKdTree::search(int nodeIndex, const double q[3], double off[3], double boxDist, Best& best) const
{
    const Node& node = m_nodes[static_cast<std::size_t>(nodeIndex)];
    if (node.left < 0) {
        for (int i = node.begin; i < node.end; ++i) {
            const float* p = &m_points[3 * static_cast<std::size_t>(i)];
            const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
            best.offer(dx * dx + dy * dy + dz * dz, m_index[static_cast<std::size_t>(i)]);
        }
        return;
    }
    // Nearer side first; the far side only when its cell can hold a point at
    // most as far as the worst kept one (equal distances may still win by
    // index).
    const double diff = q[node.axis] - static_cast<double>(node.split);
    const int nearChild = diff <= 0 ? node.left : node.right;
    const int farChild = diff <= 0 ? node.right : node.left;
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
