#pragma once
// CThreadSafeKdTree: exact k-nearest-neighbour queries over a fixed set of 3D
// points that many threads may run at once on one tree. ANN (CKdTree) keeps
// the state of a search in process-wide variables, so two of its searches
// must never overlap, not even on different trees; this tree keeps all search
// state on the caller's stack.
//
// Distances are squared Euclidean distances computed in double precision from
// the points' float coordinates, exactly as CKdTree computes them, so both
// trees find the same neighbours; equal distances come in ascending index
// order (CKdTree leaves their order to the library).

#include "geometry/Vector3.h"

#include <vector>

class CThreadSafeKdTree {
public:
    // Builds the tree over a copy of `points`. An empty list gives a tree that
    // answers every query with nothing.
    explicit CThreadSafeKdTree(const std::vector<Vector3>& points);

    int Size() const { return static_cast<int>(m_index.size()); }

    // The min(k, Size()) nearest points to `query`, nearest first: their
    // indices into the list given to the constructor and, when `squaredDists`
    // is not null, their squared distances. Safe to call from several threads
    // at once (each with its own output vectors).
    void Search(const Vector3& query, int k, std::vector<int>& indices,
                std::vector<double>* squaredDists = nullptr) const;

private:
    struct Node {
        int begin = 0, end = 0;   // the node's points: [begin, end) of m_points
        int left = -1, right = -1; // children (nodes), -1 for a leaf
        int axis = 0;
        float split = 0.0f;       // left holds coordinates <= split, right >= split
    };
    struct Best;

    int build(int begin, int end);
    void search(int node, const double q[3], double off[3], double boxDist, Best& best) const;

    std::vector<float> m_points;  // x, y, z of the points in tree order
    std::vector<int> m_index;     // tree order -> index into the constructor's list
    std::vector<Node> m_nodes;    // node 0 is the root
};
