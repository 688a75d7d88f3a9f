#pragma once
// ClusterMerger: the greedy merging of CFaceCluster::cluster. Clusters are
// nodes 0..F-1 (single triangles) and F+k (the k-th merge); candidates wait
// in a two-tier max-queue and are dropped lazily when popped after one of
// their clusters has gone into another merge.

#include "overseg/CandidateQueue.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Tri {
class CTriMesh;
}
class CFaceCluster;

// True when mesh edge i joins two clusters: a triangle on each side, both
// holding the edge in one of their edge slots.
bool IsClusterEdge(const Tri::CTriMesh& mesh, int i);

// The greedy merging of CFaceCluster::cluster, one step per method:
// nodes for the triangles, the first candidates, popping the next live pair,
// merging it, keeping the adjacency arena compact, and the labels.
//
// Candidates are keyed by cost, then the larger a, then the larger b
// (a < b), and come out largest first. The queue does not hold every
// adjacent pair: each cluster enters it with its own best pair, which
// bounds all its other pairs from above. A popped pair of two live
// clusters is therefore the best pair overall; a stale one (a cluster
// already merged) is skipped, and a live cluster it belonged to enters
// again with its current best pair. The merge order is the same as with
// every pair in the queue, with far fewer keys to move. (Keys of live
// pairs never change: a pair's weight and areas stay as they are until
// one of its clusters is merged.)
class ClusterMerger {
public:
    // Nodes for the triangles of `mesh` and the first candidates, to merge
    // down to K clusters with the costs of `owner`. Keeps references to
    // every argument.
    ClusterMerger(const CFaceCluster& owner, const Tri::CTriMesh& mesh, const std::vector<float>& edgeWeight,
                  const std::vector<float>& faceArea, int K);

    // Runs the merges; returns how many were done (fewer than asked when no
    // adjacent pair is left).
    int mergeAll();

    // Live nodes take the labels 0, 1, ... in node order; then, latest merge
    // first, the two nodes of each merge take the label of the node they
    // formed, down to the triangles. Returns the number of labels.
    int label(int merges, std::vector<int>& labels) const;

private:
    // One neighbour of a cluster. Left unset on purpose: the arena grows by
    // whole slices that are written right after, and zeroing them first
    // showed in profiles.
    struct Entry {
        Entry() {}
        Entry(int node_, float cost_, double weight_) : node(node_), cost(cost_), weight(weight_) {}
        int node;
        float cost;     // merge priority of the pair, fixed while both clusters live
        double weight;  // summed weight of the border edges to that node
    };

    // Per node, in 32 aligned bytes (half a cache line, so one miss per node
    // visited): its area, its adjacency (a slice of one shared arena) and
    // the pair it last entered the queue with (see pushBestPair).
    struct alignas(32) Node {
        double area = 0.0;
        std::size_t adjBegin = 0;
        int adjSize = 0;
        int adjCapacity = 0;
        int queuedPartner = -1;  // -1: not queued yet
        float queuedCost = 0.0f;
    };

    static CandidateHeap::Key pairKey(int u, int x, float cost);

    // Costs are compared bit for bit, as the queue's keys compare them.
    static bool sameCost(float x, float y);

    float costOf(int u, int x, double W) const;

    // Nodes 0..F-1: one per triangle, with an arena slice for one entry per
    // inner edge of the triangle.
    void createTriangleNodes(const std::vector<float>& faceArea);

    // One adjacency entry per inner edge on each side, then every triangle
    // enters the queue with its best pair.
    void seedCandidates();

    // Queues u with the best pair of its adjacency. Each cluster remembers
    // the pair it last entered with; a pair that is the best of both its
    // clusters is queued once, the other cluster's entry standing for it.
    void pushBestPair(int u);

    // Pops candidates until one joins two live clusters; false when the
    // queue runs empty first.
    bool popLivePair(int& a, int& b);

    // The neighbours of the cluster a and b form: a's, then those of b that
    // a does not have, into m_neighbours. The order in which they are
    // visited does not matter (every pair has its own key, so each list's
    // best pair is the same in any order); sorting is left to the rare long
    // lists, where the search of a's part would cost more. Their nodes lie
    // anywhere in memory: ask for them while the lists are gathered.
    void gatherNeighbours(int a, int b);

    // Merges the live clusters a and b into the new node m: m takes a's or
    // b's arena slice when it is large enough, else a new one at the end;
    // every neighbour's entries for a and b become one entry for m with the
    // summed border weight, and m enters the queue with its best pair.
    void merge(int a, int b, int m);

    // Merged clusters often need a longer slice than either of theirs; the
    // slices left behind are reclaimed by packing the live ones together
    // once they fill less than half of the arena.
    void packArena(int usedNodes);

    const CFaceCluster& m_owner;
    const Tri::CTriMesh& m_mesh;
    const std::vector<float>& m_edgeWeight;
    const int m_F;
    const int m_maxMerges;
    std::vector<Node> m_nodes;
    std::vector<char> m_active;
    // The two nodes of each merge, in order: all the labelling needs, and
    // written one after the other instead of touching the triangles.
    std::vector<std::pair<int, int>> m_mergedPairs;
    std::vector<Entry> m_arena;
    std::size_t m_liveSlots = 0;
    CandidateQueue m_queue;
    std::vector<int> m_neighbours;
};

