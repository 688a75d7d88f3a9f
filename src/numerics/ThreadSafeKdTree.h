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

#include "base/Vector3.h"

#include <vector>

class CThreadSafeKdTree {
public:
    // Builds the tree over a copy of `points`, on up to `threads` threads
    // (the result does not depend on it). An empty list gives a tree that
    // answers every query with nothing.
    explicit CThreadSafeKdTree(const std::vector<Vector3>& points, int threads = 1);

    int Size() const { return static_cast<int>(m_entries.size()); }

    // The min(k, Size()) nearest points to `query`, nearest first: their
    // indices into the list given to the constructor and, when `squaredDists`
    // is not null, their squared distances. Safe to call from several threads
    // at once (each with its own output vectors).
    void Search(const Vector3& query, int k, std::vector<int>& indices,
                std::vector<double>* squaredDists = nullptr) const;

    // Every index once, in the order the tree stores its points: leaf by
    // leaf, so that points close in this order are close in space. Queries
    // run in this order walk mostly the same nodes one after the other and
    // find them in the cache.
    std::vector<int> IndicesInTreeOrder() const;

private:
    // A point and its index, stored together so that a leaf is read from
    // consecutive memory.
    struct Entry {
        float p[3];
        int index;
    };
    struct Node {
        int begin = 0, end = 0;  // the node's entries: [begin, end)
        int right = -1;          // right child; the left child follows the node; -1 for a leaf
        int axis = 0;
        float split = 0.0f;      // left holds coordinates <= split, right >= split
    };
    struct Best;

    static int nodeCount(int n);
    void build(int node, int begin, int end, float lo[3], float hi[3], int spawnDepth);
    void search(int node, const double q[3], double off[3], double boxDist, Best& best) const;

    std::vector<Entry> m_entries;  // in tree order
    std::vector<Node> m_nodes;     // pre-order; node 0 is the root
};
