/*
 * Answers exact k-nearest-neighbour queries over 3D points through ANN: the constructor copies the
 * points into an ANN array and builds the tree over it, Search fills one reused query point before
 * each lookup, and the destructor frees tree, array and query point.
 */
#include "numerics/KdTree.h"

#include <ANN/ANN.h>

#include <algorithm>

CKdTree::CKdTree(const std::vector<Vector3>& points)
    : m_nPoints(static_cast<int>(points.size()))
{
    // Allocated even for an empty set, so the destructor frees it unconditionally.
    m_query = annAllocPt(3, 0.0);
    if (m_nPoints == 0)
        return;
    ANNpointArray data = annAllocPts(m_nPoints, 3);
    for (int i = 0; i < m_nPoints; ++i) {
        data[i][0] = points[static_cast<std::size_t>(i)].x;
        data[i][1] = points[static_cast<std::size_t>(i)].y;
        data[i][2] = points[static_cast<std::size_t>(i)].z;
    }
    m_points = data;
    m_tree = new ANNkd_tree(data, m_nPoints, 3, 1, ANN_KD_SUGGEST);
}

CKdTree::~CKdTree()
{
    delete static_cast<ANNkd_tree*>(m_tree);
    if (m_points) {
        ANNpointArray points = static_cast<ANNpointArray>(m_points);
        annDeallocPts(points);
    }
    ANNpoint query = static_cast<ANNpoint>(m_query);
    annDeallocPt(query);
}

void CKdTree::Search(const Vector3& query, int k, std::vector<int>& indices,
                     std::vector<double>* squaredDists) const
{
    // Five asked of three points gives three; a negative k leaves both outputs empty.
    k = std::min(k, m_nPoints);
    indices.resize(static_cast<std::size_t>(std::max(k, 0)));
    // Search is const yet writes m_query and m_dists, so one tree must not serve two searches at
    // once.
    std::vector<double>& dists = squaredDists ? *squaredDists : m_dists;
    dists.resize(indices.size());
    if (k <= 0)
        return;
    ANNpoint q = static_cast<ANNpoint>(m_query);
    q[0] = query.x;
    q[1] = query.y;
    q[2] = query.z;
    static_cast<ANNkd_tree*>(m_tree)->annkSearch(q, k, indices.data(), dists.data(), 0.0);
}
