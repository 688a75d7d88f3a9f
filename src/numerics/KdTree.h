#pragma once
// CKdTree: exact k-nearest-neighbour queries over a fixed set of 3D points,
// through ANN's kd-tree (bucket size 1, the library's suggested split rule,
// eps 0). The one place that talks to ANN: it owns the library's point array
// and tree and releases both, so callers never see ANN types.

#include "base/Vector3.h"

#include <vector>

class CKdTree {
public:
    // Builds the tree over a copy of `points` (as doubles). An empty list
    // gives a tree that answers every query with nothing.
    explicit CKdTree(const std::vector<Vector3>& points);
    ~CKdTree();
    CKdTree(const CKdTree&) = delete;
    CKdTree& operator=(const CKdTree&) = delete;

    int Size() const { return m_nPoints; }

    // The min(k, Size()) nearest points to `query`, nearest first: their
    // indices into the list given to the constructor and, when `squaredDists`
    // is not null, their squared distances. Ties keep the library's order.
    void Search(const Vector3& query, int k, std::vector<int>& indices,
                std::vector<double>* squaredDists = nullptr) const;

private:
    int m_nPoints = 0;
    void* m_points = nullptr;  // ANNpointArray
    void* m_tree = nullptr;    // ANNkd_tree*
    void* m_query = nullptr;   // ANNpoint, reused by every search
    mutable std::vector<double> m_dists;
};
