// ClusterMerger's steps. See the header for the merge order and the queue.

#include "overseg/ClusterMerger.h"

#include "base/Prefetch.h"
#include "base/Progress.h"
#include "geometry/TriMesh.h"
#include "overseg/FaceCluster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// True when edge i joins two triangles that both hold it in one of their
// edge slots. On a manifold mesh that is every edge with a triangle on each
// side. Where many triangles share one side (a stack of copies of one
// triangle), the topology pairs each later triangle with the first one, but
// the first keeps only its own three edges in its slots: such edges join
// nothing here, or that first triangle would border every other one and
// each merge would touch them all.
bool IsClusterEdge(const Tri::CTriMesh& mesh, int i)
{
    const Tri::CEdge& e = mesh.m_pEdges[i];
    const int t0 = e.m_tIdx[0], t1 = e.m_tIdx[1];
    if (t0 < 0 || t1 < 0 || t0 == t1)
        return false;
    auto holds = [&](int t) {
        const int* slots = mesh.m_pTriangles[t].m_eIdx;
        return slots[0] == i || slots[1] == i || slots[2] == i;
    };
    return holds(t0) && holds(t1);
}

ClusterMerger::ClusterMerger(const CFaceCluster& owner, const Tri::CTriMesh& mesh,
                             const std::vector<float>& edgeWeight, const std::vector<float>& faceArea, int K)
    : m_owner(owner), m_mesh(mesh), m_edgeWeight(edgeWeight), m_F(mesh.m_nTriangles), m_maxMerges(m_F - K),
      m_nodes(static_cast<std::size_t>(m_F) + m_maxMerges), m_active(m_nodes.size(), 0)
{
    m_mergedPairs.reserve(static_cast<std::size_t>(m_maxMerges));
    createTriangleNodes(faceArea);
    seedCandidates();
}

// Runs the merges; returns how many were done (fewer than asked when no
// adjacent pair is left).
int ClusterMerger::mergeAll()
{
    int merges = 0;
    Progress::Task task("over-segmentation", m_maxMerges);
    for (; merges < m_maxMerges; ++merges) {
        if ((merges & 4095) == 0) {  // a few milliseconds of merges
            task.Set(merges);
            task.Checkpoint();
        }
        if (m_arena.size() > 2 * m_liveSlots + 65536)
            packArena(m_F + merges);
        int a = -1, b = -1;
        if (!popLivePair(a, b))
            break;  // no adjacent pair left: the mesh has more pieces than K
        merge(a, b, m_F + merges);
    }
    return merges;
}

// Live nodes take the labels 0, 1, ... in node order; then, latest merge
// first, the two nodes of each merge take the label of the node they
// formed, down to the triangles. Returns the number of labels.
int ClusterMerger::label(int merges, std::vector<int>& labels) const
{
    const int usedNodes = m_F + merges;
    std::vector<int>& nodeLabel = labels;
    nodeLabel.assign(usedNodes, -1);
    int next = 0;
    for (int node = 0; node < usedNodes; ++node)
        if (m_active[node])
            nodeLabel[node] = next++;
    for (int k = merges - 1; k >= 0; --k) {
        const int formed = nodeLabel[m_F + k];
        nodeLabel[m_mergedPairs[k].first] = formed;
        nodeLabel[m_mergedPairs[k].second] = formed;
    }
    labels.resize(m_F);
    return next;
}

// Per node, in 32 aligned bytes (half a cache line, so one miss per node
// visited): its area, its adjacency (a slice of one shared arena) and
// the pair it last entered the queue with (see pushBestPair).
CandidateHeap::Key ClusterMerger::pairKey(int u, int x, float cost)
{
    return u < x ? CandidateHeap::pack(u, x, cost) : CandidateHeap::pack(x, u, cost);
}

// Costs are compared bit for bit, as the queue's keys compare them.
bool ClusterMerger::sameCost(float x, float y)
{
    std::uint32_t bx, by;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    return bx == by;
}

float ClusterMerger::costOf(int u, int x, double W) const
{
    return static_cast<float>(m_owner.mergeCost(W, m_nodes[u].area, m_nodes[x].area));
}

// Nodes 0..F-1: one per triangle, with an arena slice for one entry per
// inner edge of the triangle.
void ClusterMerger::createTriangleNodes(const std::vector<float>& faceArea)
{
    std::vector<int> innerEdges(m_F, 0);
    for (int i = 0; i < m_mesh.m_nEdges; ++i) {
        if (IsClusterEdge(m_mesh, i)) {
            ++innerEdges[m_mesh.m_pEdges[i].m_tIdx[0]];
            ++innerEdges[m_mesh.m_pEdges[i].m_tIdx[1]];
        }
    }
    std::size_t arenaSize = 0;
    for (int t = 0; t < m_F; ++t) {
        Node& node = m_nodes[t];
        node.area = faceArea[t];
        node.adjBegin = arenaSize;
        node.adjCapacity = innerEdges[t];
        arenaSize += innerEdges[t];
        m_active[t] = 1;
    }
    m_arena.reserve(arenaSize * 2);
    m_arena.resize(arenaSize);
    m_liveSlots = arenaSize;
}

// One adjacency entry per inner edge on each side, then every triangle
// enters the queue with its best pair.
void ClusterMerger::seedCandidates()
{
    m_queue.reserve(static_cast<std::size_t>(m_F) + static_cast<std::size_t>(m_maxMerges));
    for (int i = 0; i < m_mesh.m_nEdges; ++i) {
        if (!IsClusterEdge(m_mesh, i))
            continue;
        const Tri::CEdge& e = m_mesh.m_pEdges[i];
        const double w = m_edgeWeight[i];
        const float cost = costOf(e.m_tIdx[0], e.m_tIdx[1], w);
        for (int j = 0; j < 2; ++j) {
            Node& node = m_nodes[e.m_tIdx[j]];
            m_arena[node.adjBegin + node.adjSize++] = {e.m_tIdx[1 - j], cost, w};
        }
    }
    for (int t = 0; t < m_F; ++t)
        pushBestPair(t);
}

// Queues u with the best pair of its adjacency. Each cluster remembers
// the pair it last entered with; a pair that is the best of both its
// clusters is queued once, the other cluster's entry standing for it.
void ClusterMerger::pushBestPair(int u)
{
    Node& node = m_nodes[u];
    if (node.adjSize == 0)
        return;
    const Entry* list = m_arena.data() + node.adjBegin;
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
    const Node& other = m_nodes[partner];
    if (other.queuedPartner != u || !sameCost(other.queuedCost, cost))
        m_queue.push(best);
}

// Pops candidates until one joins two live clusters; false when the
// queue runs empty first.
bool ClusterMerger::popLivePair(int& a, int& b)
{
    while (!m_queue.empty()) {
        const CandidateHeap::Key top = m_queue.pop();
        // The clusters of the next candidates lie anywhere in memory, and
        // a cluster's adjacency can only be found once its node is read:
        // ask for the nodes of the candidate after next, and for the
        // adjacency of the next one (whose nodes were asked for one pop
        // ago), while this one is handled.
        if (const CandidateHeap::Key next = m_queue.likelyNext()) {
            const int nx = CandidateHeap::firstOf(next), ny = CandidateHeap::secondOf(next);
            PrefetchForRead(m_arena.data() + m_nodes[nx].adjBegin);
            PrefetchForRead(m_arena.data() + m_nodes[ny].adjBegin);
        }
        if (const CandidateHeap::Key later = m_queue.likelyAfterNext()) {
            const int nx = CandidateHeap::firstOf(later), ny = CandidateHeap::secondOf(later);
            PrefetchForRead(&m_active[nx]);
            PrefetchForRead(&m_active[ny]);
            PrefetchForRead(&m_nodes[nx]);
            PrefetchForRead(&m_nodes[ny]);
        }
        const int x = CandidateHeap::firstOf(top), y = CandidateHeap::secondOf(top);
        if (m_active[x] && m_active[y]) {
            a = x;
            b = y;
            return true;
        }
        if (m_active[x])
            pushBestPair(x);
        else if (m_active[y])
            pushBestPair(y);
    }
    return false;
}

// The neighbours of the cluster a and b form: a's, then those of b that
// a does not have, into m_neighbours. The order in which they are
// visited does not matter (every pair has its own key, so each list's
// best pair is the same in any order); sorting is left to the rare long
// lists, where the search of a's part would cost more. Their nodes lie
// anywhere in memory: ask for them while the lists are gathered.
void ClusterMerger::gatherNeighbours(int a, int b)
{
    const Node& na = m_nodes[a];
    const Node& nb = m_nodes[b];
    m_neighbours.clear();
    for (int i = 0; i < na.adjSize; ++i) {
        const int n = m_arena[na.adjBegin + i].node;
        if (n != b) {
            m_neighbours.push_back(n);
            PrefetchForWrite(&m_nodes[n]);
        }
    }
    const std::size_t fromA = m_neighbours.size();
    const bool shortLists = fromA * static_cast<std::size_t>(nb.adjSize) <= 1024;
    for (int i = 0; i < nb.adjSize; ++i) {
        const int n = m_arena[nb.adjBegin + i].node;
        if (n == a)
            continue;
        if (shortLists &&
            std::find(m_neighbours.begin(), m_neighbours.begin() + fromA, n) != m_neighbours.begin() + fromA)
            continue;
        m_neighbours.push_back(n);
        PrefetchForWrite(&m_nodes[n]);
    }
    if (!shortLists) {
        std::sort(m_neighbours.begin(), m_neighbours.end());
        m_neighbours.erase(std::unique(m_neighbours.begin(), m_neighbours.end()), m_neighbours.end());
    }
}

// Merges the live clusters a and b into the new node m: m takes a's or
// b's arena slice when it is large enough, else a new one at the end;
// every neighbour's entries for a and b become one entry for m with the
// summed border weight, and m enters the queue with its best pair.
void ClusterMerger::merge(int a, int b, int m)
{
    Node& na = m_nodes[a];
    Node& nb = m_nodes[b];
    Node& nm = m_nodes[m];
    m_active[m] = 1;
    nm.area = na.area + nb.area;
    m_mergedPairs.emplace_back(a, b);
    gatherNeighbours(a, b);

    const int needed = static_cast<int>(m_neighbours.size());
    if (na.adjCapacity >= needed) {
        nm.adjBegin = na.adjBegin;
        nm.adjCapacity = na.adjCapacity;
    } else if (nb.adjCapacity >= needed) {
        nm.adjBegin = nb.adjBegin;
        nm.adjCapacity = nb.adjCapacity;
    } else {
        nm.adjBegin = m_arena.size();
        nm.adjCapacity = needed + needed / 2;
        m_arena.resize(m_arena.size() + nm.adjCapacity);
    }
    m_liveSlots += nm.adjCapacity;
    m_liveSlots -= na.adjCapacity + nb.adjCapacity;
    na.adjSize = nb.adjSize = 0;
    na.adjCapacity = nb.adjCapacity = 0;
    m_active[a] = m_active[b] = 0;

    // Each neighbour's adjacency slice lies anywhere too (its first and
    // last entry; most slices span one or two cache lines).
    for (const int n : m_neighbours) {
        const Entry* list = m_arena.data() + m_nodes[n].adjBegin;
        PrefetchForWrite(list);
        PrefetchForWrite(list + m_nodes[n].adjSize - 1);
    }
    for (const int n : m_neighbours) {
        Node& nn = m_nodes[n];
        Entry* list = m_arena.data() + nn.adjBegin;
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
        m_arena[nm.adjBegin + nm.adjSize++] = {n, cost, W};
    }
    pushBestPair(m);
}

// Merged clusters often need a longer slice than either of theirs; the
// slices left behind are reclaimed by packing the live ones together
// once they fill less than half of the arena.
void ClusterMerger::packArena(int usedNodes)
{
    std::vector<Entry> packed;
    packed.reserve(2 * m_liveSlots);
    for (int u = 0; u < usedNodes; ++u) {
        if (!m_active[u])
            continue;
        Node& node = m_nodes[u];
        const std::size_t begin = packed.size();
        packed.insert(packed.end(), m_arena.begin() + node.adjBegin,
                      m_arena.begin() + node.adjBegin + node.adjCapacity);
        node.adjBegin = begin;
    }
    m_arena.swap(packed);
}
