// Edge weights, normalised areas and the greedy merging of CFaceCluster.
// Clusters are nodes 0..F-1 (single triangles) and F+k (the k-th merge).
// Candidates wait in a max-heap and are dropped lazily when popped after one
// of their clusters has gone into another merge.

#include "overseg/FaceCluster.h"

#include "base/Prefetch.h"
#include "geometry/TriMesh.h"
#include "overseg/CandidateQueue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

struct AdjacencyEntry {
    // Left unset on purpose: the arena grows by whole slices that are
    // written right after, and zeroing them first showed in profiles.
    AdjacencyEntry() {}
    AdjacencyEntry(int node_, float cost_, double weight_) : node(node_), cost(cost_), weight(weight_) {}

    int node;
    float cost;     // merge priority of the pair, fixed while both clusters live
    double weight;  // summed weight of the border edges to that node
};

// True when the edge has a triangle on both sides (and not the same one).
bool isInnerEdge(const Tri::CEdge& e)
{
    return e.m_tIdx[0] >= 0 && e.m_tIdx[1] >= 0 && e.m_tIdx[0] != e.m_tIdx[1];
}

}  // namespace

CFaceCluster::CFaceCluster(Tri::CTriMesh* mesh_) : mesh(mesh_) {}

int CFaceCluster::run(int count, std::vector<int>& labels)
{
    nPatches = count;
    calcEdgeWeights();
    calcFaceAreas();
    return cluster(labels);
}

void CFaceCluster::calcEdgeWeights()
{
    const int nEdges = mesh->m_nEdges;
    const Tri::CTriangle* tris = mesh->m_pTriangles;
    // One pass over the edges reads the two triangles of each (the costly
    // part) and keeps the angle and whether the option flattens the edge;
    // the second pass needs only these and the maximum angle.
    std::vector<float> angle(nEdges, 0.0f);
    std::vector<char> flattened(nEdges, 1);  // also every edge without two triangles
    float maxAngle = 0.0f;
    for (int i = 0; i < nEdges; ++i) {
        const Tri::CEdge& e = mesh->m_pEdges[i];
        if (!isInnerEdge(e))
            continue;
        const Tri::CTriangle& t0 = tris[e.m_tIdx[0]];
        const Tri::CTriangle& t1 = tris[e.m_tIdx[1]];
        float c = t0.m_normal.Dot(t1.m_normal);
        c = std::min(1.0f, std::max(-1.0f, c));
        // Every dihedral deviation above one radian counts as one radian.
        const float theta = std::min(std::acos(c), 1.0f);
        angle[i] = theta;
        maxAngle = std::max(maxAngle, theta);  // taken before the concave/convex filter
        const Vector3 d = t0.m_center - t1.m_center;
        const float s = d.Dot(t1.m_normal) - d.Dot(t0.m_normal);  // > 0 concave, < 0 convex
        flattened[i] = (nBoundaryOption > 0 && s < 0.0f) || (nBoundaryOption < 0 && s > 0.0f);
    }

    vfEdgeWeight.assign(nEdges, 1.0f);
    for (int i = 0; i < nEdges; ++i) {
        // A mesh without any bend (a flat sheet) leaves every edge flat
        // instead of dividing zero by zero.
        const float theta = flattened[i] || !(maxAngle > 0.0f) ? 0.0f : angle[i] / maxAngle;
        // A flat edge weighs exactly 1 (0 to any power is 0): no pow needed.
        if (theta > 0.0f)
            vfEdgeWeight[i] = 1.0f - (1.0f - fMinWeight) * std::pow(theta, fAngleExp);
    }
}

void CFaceCluster::calcFaceAreas()
{
    const int n = mesh->m_nTriangles;
    vfFaceArea.assign(n, 0.0f);
    const float total = mesh->m_totalArea;
    // A mesh of zero area leaves every normalised area at zero.
    if (!(total > 0.0f))
        return;
    for (int i = 0; i < n; ++i)
        vfFaceArea[i] = mesh->m_pTriangles[i].m_area / total;
}

double CFaceCluster::mergeCost(double W, double a1, double a2) const
{
    const float w = static_cast<float>(W);
    const float f1 = static_cast<float>(a1);
    const float f2 = static_cast<float>(a2);
    const float p1 = fAreaExp == 1.0f ? f1 : std::pow(f1, fAreaExp);
    const float p2 = fAreaExp == 1.0f ? f2 : std::pow(f2, fAreaExp);
    const float cost = w / p1 + w / p2;
    // Zero-area clusters give an infinite priority; 0/0 (no border weight
    // can be zero, but keep the heap order total) is taken as infinite too.
    return std::isnan(cost) ? HUGE_VAL : static_cast<double>(cost);
}

int CFaceCluster::cluster(std::vector<int>& labels)
{
    const int F = mesh->m_nTriangles;
    labels.assign(F, -1);
    if (F <= 0)
        return 0;
    const int K = std::min(std::max(nPatches, 1), F);
    const int maxMerges = F - K;
    const int nodeCount = F + maxMerges;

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
    std::vector<Node> nodes(nodeCount);
    std::vector<char> active(nodeCount, 0);
    // The two nodes of each merge, in order: all the labelling needs, and
    // written one after the other instead of touching the triangles.
    std::vector<std::pair<int, int>> mergedPairs;
    mergedPairs.reserve(static_cast<std::size_t>(maxMerges));
    std::vector<AdjacencyEntry> arena;

    std::vector<int> innerEdges(F, 0);
    for (int i = 0; i < mesh->m_nEdges; ++i) {
        const Tri::CEdge& e = mesh->m_pEdges[i];
        if (isInnerEdge(e)) {
            ++innerEdges[e.m_tIdx[0]];
            ++innerEdges[e.m_tIdx[1]];
        }
    }
    std::size_t arenaSize = 0;
    for (int t = 0; t < F; ++t) {
        Node& node = nodes[t];
        node.area = vfFaceArea[t];
        node.adjBegin = arenaSize;
        node.adjCapacity = innerEdges[t];
        arenaSize += innerEdges[t];
        active[t] = 1;
    }
    arena.reserve(arenaSize * 2);
    arena.resize(arenaSize);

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
    CandidateQueue queue;
    queue.reserve(static_cast<std::size_t>(F) + static_cast<std::size_t>(maxMerges));
    auto pairKey = [](int u, int x, float cost) {
        return u < x ? CandidateHeap::pack(u, x, cost) : CandidateHeap::pack(x, u, cost);
    };
    // Each cluster remembers the pair it last entered with. A pair that is
    // the best of both its clusters needs to be queued once: the other
    // cluster's entry already stands for it. (Costs are compared bit for
    // bit, as the queue's keys compare them.)
    auto sameCost = [](float x, float y) {
        std::uint32_t bx, by;
        std::memcpy(&bx, &x, sizeof bx);
        std::memcpy(&by, &y, sizeof by);
        return bx == by;
    };
    auto pushBestPair = [&](int u) {
        Node& node = nodes[u];
        if (node.adjSize == 0)
            return;
        const AdjacencyEntry* list = arena.data() + node.adjBegin;
        int bestIndex = 0;
        CandidateHeap::Key best = pairKey(u, list[0].node, list[0].cost);
        for (int i = 1; i < node.adjSize; ++i) {
            const CandidateHeap::Key key = pairKey(u, list[i].node, list[i].cost);
            if (best < key) {
                best = key;
                bestIndex = i;
            }
        }
        const int partner = list[bestIndex].node;
        const float cost = list[bestIndex].cost;
        node.queuedPartner = partner;
        node.queuedCost = cost;
        const Node& other = nodes[partner];
        if (other.queuedPartner != u || !sameCost(other.queuedCost, cost))
            queue.push(best);
    };
    auto costOf = [&](int u, int x, double W) {
        return static_cast<float>(mergeCost(W, nodes[u].area, nodes[x].area));
    };
    for (int i = 0; i < mesh->m_nEdges; ++i) {
        const Tri::CEdge& e = mesh->m_pEdges[i];
        if (!isInnerEdge(e))
            continue;
        const double w = vfEdgeWeight[i];
        const float cost = costOf(e.m_tIdx[0], e.m_tIdx[1], w);
        for (int j = 0; j < 2; ++j) {
            const int x = e.m_tIdx[j];
            const int y = e.m_tIdx[1 - j];
            Node& node = nodes[x];
            arena[node.adjBegin + node.adjSize++] = {y, cost, w};
        }
    }
    for (int t = 0; t < F; ++t)
        pushBestPair(t);

    // Merged clusters often need a longer slice than either of theirs; the
    // slices left behind are reclaimed by packing the live ones together
    // once they fill less than half of the arena.
    std::size_t liveSlots = arenaSize;
    auto packArena = [&](int usedNodes) {
        std::vector<AdjacencyEntry> packed;
        packed.reserve(2 * liveSlots);
        for (int u = 0; u < usedNodes; ++u) {
            if (!active[u])
                continue;
            Node& node = nodes[u];
            const std::size_t begin = packed.size();
            packed.insert(packed.end(), arena.begin() + node.adjBegin,
                          arena.begin() + node.adjBegin + node.adjCapacity);
            node.adjBegin = begin;
        }
        arena.swap(packed);
    };

    std::vector<int> neighbours;
    int merges = 0;
    for (; merges < maxMerges; ++merges) {
        if (arena.size() > 2 * liveSlots + 65536)
            packArena(F + merges);
        int a = -1, b = -1;
        while (!queue.empty()) {
            const CandidateHeap::Key top = queue.pop();
            // The clusters of the next candidates lie anywhere in memory, and
            // a cluster's adjacency can only be found once its node is read:
            // ask for the nodes of the candidate after next, and for the
            // adjacency of the next one (whose nodes were asked for one pop
            // ago), while this one is handled.
            if (const CandidateHeap::Key next = queue.likelyNext()) {
                const int nx = CandidateHeap::firstOf(next), ny = CandidateHeap::secondOf(next);
                PrefetchForRead(arena.data() + nodes[nx].adjBegin);
                PrefetchForRead(arena.data() + nodes[ny].adjBegin);
            }
            if (const CandidateHeap::Key later = queue.likelyAfterNext()) {
                const int nx = CandidateHeap::firstOf(later), ny = CandidateHeap::secondOf(later);
                PrefetchForRead(&active[nx]);
                PrefetchForRead(&active[ny]);
                PrefetchForRead(&nodes[nx]);
                PrefetchForRead(&nodes[ny]);
            }
            const int x = CandidateHeap::firstOf(top), y = CandidateHeap::secondOf(top);
            if (active[x] && active[y]) {
                a = x;
                b = y;
                break;
            }
            if (active[x])
                pushBestPair(x);
            else if (active[y])
                pushBestPair(y);
        }
        if (a < 0)
            break;  // no adjacent pair left: the mesh has more pieces than K

        const int m = F + merges;
        Node& na = nodes[a];
        Node& nb = nodes[b];
        Node& nm = nodes[m];
        active[m] = 1;
        nm.area = na.area + nb.area;
        mergedPairs.emplace_back(a, b);

        // The neighbours of the merged cluster: a's, then those of b that a
        // does not have. The order in which they are visited does not matter
        // (every pair has its own key, so each list's best pair is the same
        // in any order); sorting is left to the rare long lists, where the
        // search of a's part would cost more. Their nodes lie anywhere in
        // memory: ask for them while the lists are gathered.
        neighbours.clear();
        for (int i = 0; i < na.adjSize; ++i) {
            const int n = arena[na.adjBegin + i].node;
            if (n != b) {
                neighbours.push_back(n);
                PrefetchForWrite(&nodes[n]);
            }
        }
        const std::size_t fromA = neighbours.size();
        const bool shortLists = fromA * static_cast<std::size_t>(nb.adjSize) <= 1024;
        for (int i = 0; i < nb.adjSize; ++i) {
            const int n = arena[nb.adjBegin + i].node;
            if (n == a)
                continue;
            if (shortLists && std::find(neighbours.begin(), neighbours.begin() + fromA, n) != neighbours.begin() + fromA)
                continue;
            neighbours.push_back(n);
            PrefetchForWrite(&nodes[n]);
        }
        if (!shortLists) {
            std::sort(neighbours.begin(), neighbours.end());
            neighbours.erase(std::unique(neighbours.begin(), neighbours.end()), neighbours.end());
        }

        // The merged node takes over a's or b's slice when it is large
        // enough, else a new one at the end of the arena.
        const int needed = static_cast<int>(neighbours.size());
        if (na.adjCapacity >= needed) {
            nm.adjBegin = na.adjBegin;
            nm.adjCapacity = na.adjCapacity;
        } else if (nb.adjCapacity >= needed) {
            nm.adjBegin = nb.adjBegin;
            nm.adjCapacity = nb.adjCapacity;
        } else {
            nm.adjBegin = arena.size();
            nm.adjCapacity = needed + needed / 2;
            arena.resize(arena.size() + nm.adjCapacity);
        }
        liveSlots += nm.adjCapacity;
        liveSlots -= na.adjCapacity + nb.adjCapacity;
        na.adjSize = nb.adjSize = 0;
        na.adjCapacity = nb.adjCapacity = 0;
        active[a] = active[b] = 0;

        // Likewise each neighbour's adjacency slice (its first and last
        // entry; most slices span one or two cache lines).
        for (const int n : neighbours) {
            const AdjacencyEntry* list = arena.data() + nodes[n].adjBegin;
            PrefetchForWrite(list);
            PrefetchForWrite(list + nodes[n].adjSize - 1);
        }
        for (const int n : neighbours) {
            Node& nn = nodes[n];
            AdjacencyEntry* list = arena.data() + nn.adjBegin;
            double W = 0.0;
            int kept = 0;
            for (int i = 0; i < nn.adjSize; ++i) {
                if (list[i].node == a || list[i].node == b)
                    W += list[i].weight;
                else
                    list[kept++] = list[i];
            }
            const float cost = costOf(n, m, W);
            list[kept++] = {m, cost, W};  // fits: at least one entry was removed
            nn.adjSize = kept;
            arena[nm.adjBegin + nm.adjSize++] = {n, cost, W};
        }
        pushBestPair(m);
    }

    // Live nodes take the labels 0, 1, ... in node order; then, latest merge
    // first, the two nodes of each merge take the label of the node they
    // formed, down to the triangles.
    const int usedNodes = F + merges;
    std::vector<int>& nodeLabel = labels;
    nodeLabel.assign(usedNodes, -1);
    int label = 0;
    for (int node = 0; node < usedNodes; ++node)
        if (active[node])
            nodeLabel[node] = label++;
    for (int k = merges - 1; k >= 0; --k) {
        const int formed = nodeLabel[F + k];
        nodeLabel[mergedPairs[k].first] = formed;
        nodeLabel[mergedPairs[k].second] = formed;
    }
    labels.resize(F);
    return label;
}
