// CMaxFlowGraph: storage, the two search trees (growth, augmentation,
// adoption of orphans) and the tree-reuse start of a later call.

#include "numerics/MaxFlowGraph.h"

#include <climits>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <type_traits>

static_assert(std::is_trivially_copyable<CMaxFlowGraph::FlowNode>::value, "nodes are moved by realloc");
static_assert(std::is_trivially_copyable<CMaxFlowGraph::FlowArc>::value, "arcs are moved by realloc");

namespace {

constexpr int kInfiniteDistance = INT_MAX;
constexpr int kPoolBlockSize = 128;

}  // namespace

// ---------------------------------------------------------------------------
// NodeIdBlockList

NodeIdBlockList::NodeIdBlockList(int blockSize) : m_blockSize(blockSize > 0 ? static_cast<std::size_t>(blockSize) : 128)
{
}

void NodeIdBlockList::push(int id)
{
    const std::size_t block = m_size / m_blockSize;
    if (block == m_blocks.size())
        m_blocks.emplace_back(new int[m_blockSize]);
    m_blocks[block][m_size % m_blockSize] = id;
    ++m_size;
}

void NodeIdBlockList::clear()
{
    m_blocks.clear();
    m_size = 0;
}

int NodeIdBlockList::operator[](std::size_t k) const
{
    return m_blocks[k / m_blockSize][k % m_blockSize];
}

std::vector<int> NodeIdBlockList::ids() const
{
    std::vector<int> out;
    out.reserve(m_size);
    forEach([&out](int id) { out.push_back(id); });
    return out;
}

// ---------------------------------------------------------------------------
// Orphan list entries, handed out from blocks of 128 and recycled through a
// free list; the blocks are released together with the pool.

struct CMaxFlowGraph::NodePtr {
    int node;
    NodePtr* next;
};

class CMaxFlowGraph::NodePtrPool {
public:
    explicit NodePtrPool(const CMaxFlowGraph& owner) : m_owner(owner) {}

    NodePtr* take()
    {
        if (!m_free) {
            Block* block = new (std::nothrow) Block;
            if (!block)
                m_owner.outOfMemory();
            block->next = m_blocks;
            m_blocks = block;
            for (int k = kPoolBlockSize - 1; k >= 0; --k) {
                block->entries[k].next = m_free;
                m_free = &block->entries[k];
            }
        }
        NodePtr* entry = m_free;
        m_free = entry->next;
        return entry;
    }
    void give(NodePtr* entry)
    {
        entry->next = m_free;
        m_free = entry;
    }
    ~NodePtrPool()
    {
        while (m_blocks) {
            Block* next = m_blocks->next;
            delete m_blocks;
            m_blocks = next;
        }
    }
    NodePtrPool(const NodePtrPool&) = delete;
    NodePtrPool& operator=(const NodePtrPool&) = delete;

private:
    struct Block {
        NodePtr entries[kPoolBlockSize];
        Block* next;
    };
    const CMaxFlowGraph& m_owner;
    Block* m_blocks = nullptr;
    NodePtr* m_free = nullptr;
};

// ---------------------------------------------------------------------------
// Construction and storage

CMaxFlowGraph::CMaxFlowGraph(int nodeCapacityHint, int edgeCapacityHint, ErrorCallback onError)
    : m_onError(std::move(onError))
{
    const long long nodes = nodeCapacityHint < 16 ? 16 : nodeCapacityHint;
    const long long arcs = 2LL * (edgeCapacityHint < 16 ? 16 : edgeCapacityHint);
    // Indices are ints: a graph beyond that range cannot be held.
    if (arcs > INT_MAX)
        outOfMemory();
    m_nodes = static_cast<FlowNode*>(std::malloc(static_cast<std::size_t>(nodes) * sizeof(FlowNode)));
    m_arcs = static_cast<FlowArc*>(std::malloc(static_cast<std::size_t>(arcs) * sizeof(FlowArc)));
    if (!m_nodes || !m_arcs) {
        std::free(m_nodes);
        std::free(m_arcs);
        m_nodes = nullptr;
        m_arcs = nullptr;
        outOfMemory();
    }
    m_nodeCapacity = static_cast<int>(nodes);
    m_arcCapacity = static_cast<int>(arcs);
}

CMaxFlowGraph::~CMaxFlowGraph()
{
    std::free(m_nodes);
    std::free(m_arcs);
}

void CMaxFlowGraph::outOfMemory() const
{
    if (m_onError)
        m_onError("Not enough memory!");
    throw std::bad_alloc();
}

void CMaxFlowGraph::misuse(const char* message) const
{
    if (m_onError)
        m_onError(message);
    throw std::logic_error(message);
}

void CMaxFlowGraph::growNodes(int needed)
{
    long long capacity = static_cast<long long>(m_nodeCapacity) + m_nodeCapacity / 2;
    if (capacity < needed)
        capacity = needed;
    if (capacity > INT_MAX)
        capacity = INT_MAX;
    // Nodes are referred to by index, so arcs need no adjusting after a move.
    void* moved = std::realloc(m_nodes, static_cast<std::size_t>(capacity) * sizeof(FlowNode));
    if (!moved)
        outOfMemory();
    m_nodes = static_cast<FlowNode*>(moved);
    m_nodeCapacity = static_cast<int>(capacity);
}

void CMaxFlowGraph::growArcs()
{
    long long capacity = static_cast<long long>(m_arcCapacity) + m_arcCapacity / 2;
    capacity += capacity & 1;
    if (capacity > INT_MAX - 1)
        outOfMemory();
    void* moved = std::realloc(m_arcs, static_cast<std::size_t>(capacity) * sizeof(FlowArc));
    if (!moved)
        outOfMemory();
    m_arcs = static_cast<FlowArc*>(moved);
    m_arcCapacity = static_cast<int>(capacity);
}

int CMaxFlowGraph::addNodes(int count)
{
    if (count < 0)
        count = 0;
    const int first = m_nodeCount;
    if (static_cast<long long>(first) + count > INT_MAX)
        outOfMemory();
    if (first + count > m_nodeCapacity)
        growNodes(first + count);
    for (int k = first; k < first + count; ++k)
        m_nodes[k] = FlowNode{kNone, kNone, kNone, 0, 0, false, false, false, 0.0f};
    m_nodeCount = first + count;
    return first;
}

void CMaxFlowGraph::addEdge(int i, int j, float cap, float revCap)
{
    if (m_arcCount + 2 > m_arcCapacity)
        growArcs();
    const int a = m_arcCount, ar = m_arcCount + 1;
    m_arcCount += 2;
    m_arcs[a] = FlowArc{j, m_nodes[i].firstArc, ar, cap};
    m_arcs[ar] = FlowArc{i, m_nodes[j].firstArc, a, revCap};
    m_nodes[i].firstArc = a;
    m_nodes[j].firstArc = ar;
    if (m_maxflowCalls > 0) {
        markNode(i);
        markNode(j);
    }
}

void CMaxFlowGraph::addTerminalWeights(int i, float capSource, float capSink)
{
    const float d = m_nodes[i].terminalCap;
    if (d > 0)
        capSource += d;
    else
        capSink -= d;
    m_flow += capSource < capSink ? capSource : capSink;
    m_nodes[i].terminalCap = capSource - capSink;
    if (m_maxflowCalls > 0)
        markNode(i);
}

void CMaxFlowGraph::markNode(int i)
{
    // The second active list doubles as the list of marked nodes between
    // calls: every list is empty when maxflow() returns.
    FlowNode& node = m_nodes[i];
    if (node.nextActive == kNone) {
        if (m_queueLast[1] != kNone)
            m_nodes[m_queueLast[1]].nextActive = i;
        else
            m_queueFirst[1] = i;
        m_queueLast[1] = i;
        node.nextActive = i;
    }
    node.marked = true;
}

CMaxFlowGraph::Segment CMaxFlowGraph::segmentOf(int i, int defaultSegment) const
{
    const FlowNode& node = m_nodes[i];
    if (node.parentArc != kNone)
        return node.inSinkTree ? SINK : SOURCE;
    return defaultSegment == SINK ? SINK : SOURCE;
}

// ---------------------------------------------------------------------------
// Lists

inline void CMaxFlowGraph::setActive(int i)
{
    FlowNode& node = m_nodes[i];
    if (node.nextActive != kNone)
        return;
    if (m_queueLast[1] != kNone)
        m_nodes[m_queueLast[1]].nextActive = i;
    else
        m_queueFirst[1] = i;
    m_queueLast[1] = i;
    node.nextActive = i;
}

inline int CMaxFlowGraph::nextActive()
{
    for (;;) {
        int i = m_queueFirst[0];
        if (i == kNone) {
            m_queueFirst[0] = i = m_queueFirst[1];
            m_queueLast[0] = m_queueLast[1];
            m_queueFirst[1] = m_queueLast[1] = kNone;
            if (i == kNone)
                return kNone;
        }
        FlowNode& node = m_nodes[i];
        if (node.nextActive == i)
            m_queueFirst[0] = m_queueLast[0] = kNone;
        else
            m_queueFirst[0] = node.nextActive;
        node.nextActive = kNone;
        // A node in the list counts as active only while it has a parent.
        if (node.parentArc != kNone)
            return i;
    }
}

inline void CMaxFlowGraph::setOrphanFront(int i)
{
    m_nodes[i].parentArc = kOrphan;
    NodePtr* entry = m_pool->take();
    entry->node = i;
    entry->next = m_orphanFirst;
    m_orphanFirst = entry;
}

inline void CMaxFlowGraph::setOrphanRear(int i)
{
    m_nodes[i].parentArc = kOrphan;
    NodePtr* entry = m_pool->take();
    entry->node = i;
    entry->next = nullptr;
    if (m_orphanLast)
        m_orphanLast->next = entry;
    else
        m_orphanFirst = entry;
    m_orphanLast = entry;
}

inline void CMaxFlowGraph::addToChangedList(int i)
{
    if (m_changedList && !m_nodes[i].inChangedList) {
        m_changedList->push(i);
        m_nodes[i].inChangedList = true;
    }
}

// ---------------------------------------------------------------------------
// Start of a call

void CMaxFlowGraph::freshInit()
{
    m_queueFirst[0] = m_queueLast[0] = kNone;
    m_queueFirst[1] = m_queueLast[1] = kNone;
    m_orphanFirst = m_orphanLast = nullptr;
    m_time = 0;
    for (int i = 0; i < m_nodeCount; ++i) {
        FlowNode& node = m_nodes[i];
        node.nextActive = kNone;
        node.marked = false;
        node.inChangedList = false;
        node.timestamp = m_time;
        if (node.terminalCap > 0) {
            node.inSinkTree = false;
            node.parentArc = kTerminal;
            setActive(i);
            node.distance = 1;
        } else if (node.terminalCap < 0) {
            node.inSinkTree = true;
            node.parentArc = kTerminal;
            setActive(i);
            node.distance = 1;
        } else {
            node.parentArc = kNone;
        }
    }
}

void CMaxFlowGraph::reuseTreesInit()
{
    int queue = m_queueFirst[1];
    m_queueFirst[0] = m_queueLast[0] = kNone;
    m_queueFirst[1] = m_queueLast[1] = kNone;
    m_orphanFirst = m_orphanLast = nullptr;
    ++m_time;

    while (queue != kNone) {
        const int i = queue;
        FlowNode& node = m_nodes[i];
        queue = node.nextActive == i ? kNone : node.nextActive;
        node.nextActive = kNone;
        node.marked = false;
        setActive(i);

        if (node.terminalCap == 0) {
            if (node.parentArc != kNone)
                setOrphanRear(i);
            continue;
        }
        if (node.terminalCap > 0) {
            if (node.parentArc == kNone || node.inSinkTree) {
                node.inSinkTree = false;
                for (int a = node.firstArc; a != kNone; a = m_arcs[a].next) {
                    const int j = m_arcs[a].head;
                    FlowNode& nj = m_nodes[j];
                    if (nj.marked)
                        continue;
                    if (nj.parentArc == m_arcs[a].reverse)
                        setOrphanRear(j);
                    if (nj.parentArc != kNone && nj.inSinkTree && m_arcs[a].residualCap > 0)
                        setActive(j);
                }
                addToChangedList(i);
            }
        } else {
            if (node.parentArc == kNone || !node.inSinkTree) {
                node.inSinkTree = true;
                for (int a = node.firstArc; a != kNone; a = m_arcs[a].next) {
                    const int j = m_arcs[a].head;
                    FlowNode& nj = m_nodes[j];
                    if (nj.marked)
                        continue;
                    if (nj.parentArc == m_arcs[a].reverse)
                        setOrphanRear(j);
                    if (nj.parentArc != kNone && !nj.inSinkTree && m_arcs[m_arcs[a].reverse].residualCap > 0)
                        setActive(j);
                }
                addToChangedList(i);
            }
        }
        node.parentArc = kTerminal;
        node.timestamp = m_time;
        node.distance = 1;
    }

    while (m_orphanFirst)
        processFirstOrphan();
}

// ---------------------------------------------------------------------------
// Augmentation and adoption

void CMaxFlowGraph::augment(int middleArc)
{
    FlowNode* nodes = m_nodes;
    FlowArc* arcs = m_arcs;

    // Bottleneck: the connecting arc, the source path (flow runs against
    // the parent arcs there), the sink path (along them) and both roots.
    float bottleneck = arcs[middleArc].residualCap;
    int i = arcs[arcs[middleArc].reverse].head;
    for (;;) {
        const int a = nodes[i].parentArc;
        if (a == kTerminal)
            break;
        const float r = arcs[arcs[a].reverse].residualCap;
        if (bottleneck > r)
            bottleneck = r;
        i = arcs[a].head;
    }
    if (bottleneck > nodes[i].terminalCap)
        bottleneck = nodes[i].terminalCap;
    i = arcs[middleArc].head;
    for (;;) {
        const int a = nodes[i].parentArc;
        if (a == kTerminal)
            break;
        if (bottleneck > arcs[a].residualCap)
            bottleneck = arcs[a].residualCap;
        i = arcs[a].head;
    }
    if (bottleneck > -nodes[i].terminalCap)
        bottleneck = -nodes[i].terminalCap;

    arcs[arcs[middleArc].reverse].residualCap += bottleneck;
    arcs[middleArc].residualCap -= bottleneck;
    i = arcs[arcs[middleArc].reverse].head;
    for (;;) {
        const int a = nodes[i].parentArc;
        if (a == kTerminal)
            break;
        const int next = arcs[a].head;
        arcs[a].residualCap += bottleneck;
        arcs[arcs[a].reverse].residualCap -= bottleneck;
        if (arcs[arcs[a].reverse].residualCap == 0)
            setOrphanFront(i);
        i = next;
    }
    nodes[i].terminalCap -= bottleneck;
    if (nodes[i].terminalCap == 0)
        setOrphanFront(i);

    i = arcs[middleArc].head;
    for (;;) {
        const int a = nodes[i].parentArc;
        if (a == kTerminal)
            break;
        const int next = arcs[a].head;
        arcs[arcs[a].reverse].residualCap += bottleneck;
        arcs[a].residualCap -= bottleneck;
        if (arcs[a].residualCap == 0)
            setOrphanFront(i);
        i = next;
    }
    nodes[i].terminalCap += bottleneck;
    if (nodes[i].terminalCap == 0)
        setOrphanFront(i);

    m_flow += bottleneck;
}

void CMaxFlowGraph::adoptOrphans()
{
    // Orphans created while one is processed go to a fresh list that is
    // worked off completely before the next orphan of the older list.
    while (NodePtr* entry = m_orphanFirst) {
        NodePtr* older = entry->next;
        entry->next = nullptr;
        while (m_orphanFirst)
            processFirstOrphan();
        m_orphanFirst = older;
    }
}

void CMaxFlowGraph::processFirstOrphan()
{
    NodePtr* entry = m_orphanFirst;
    m_orphanFirst = entry->next;
    const int i = entry->node;
    m_pool->give(entry);
    if (!m_orphanFirst)
        m_orphanLast = nullptr;
    if (m_nodes[i].inSinkTree)
        processOrphan<true>(i);
    else
        processOrphan<false>(i);
}

// An orphan of the source tree (InSinkTree false) or of the sink tree (true)
// looks for a new parent among its neighbours in the same tree, reached
// through an arc with capacity left in the direction the tree's flow runs
// (toward the orphan in the source tree, away from it in the sink tree); of
// those whose path leads to the terminal, the one nearest to it wins. Without
// one, the orphan leaves the tree and its children become orphans in turn.
template <bool InSinkTree>
void CMaxFlowGraph::processOrphan(int i)
{
    FlowNode* nodes = m_nodes;
    FlowArc* arcs = m_arcs;
    // Capacity left on arc a0 of the orphan in the direction the tree's flow runs.
    auto open = [arcs](int a0) {
        return InSinkTree ? arcs[a0].residualCap > 0 : arcs[arcs[a0].reverse].residualCap > 0;
    };
    int bestArc = kNone;
    int bestDistance = kInfiniteDistance;

    for (int a0 = nodes[i].firstArc; a0 != kNone; a0 = arcs[a0].next) {
        if (!open(a0))
            continue;
        int j = arcs[a0].head;
        if (nodes[j].inSinkTree != InSinkTree || nodes[j].parentArc == kNone)
            continue;
        // Walk up from j to a node with a current mark, a root or an orphan.
        int d = 0;
        for (;;) {
            if (nodes[j].timestamp == m_time) {
                d += nodes[j].distance;
                break;
            }
            const int a = nodes[j].parentArc;
            ++d;
            if (a == kTerminal) {
                nodes[j].timestamp = m_time;
                nodes[j].distance = 1;
                break;
            }
            if (a == kOrphan) {
                d = kInfiniteDistance;
                break;
            }
            j = arcs[a].head;
        }
        if (d < kInfiniteDistance) {
            if (d < bestDistance) {
                bestArc = a0;
                bestDistance = d;
            }
            for (j = arcs[a0].head; nodes[j].timestamp != m_time; j = arcs[nodes[j].parentArc].head) {
                nodes[j].timestamp = m_time;
                nodes[j].distance = d--;
            }
        }
    }

    nodes[i].parentArc = bestArc;
    if (bestArc != kNone) {
        nodes[i].timestamp = m_time;
        nodes[i].distance = bestDistance + 1;
        return;
    }
    addToChangedList(i);
    for (int a0 = nodes[i].firstArc; a0 != kNone; a0 = arcs[a0].next) {
        const int j = arcs[a0].head;
        const int a = nodes[j].parentArc;
        if (nodes[j].inSinkTree != InSinkTree || a == kNone)
            continue;
        if (open(a0))
            setActive(j);
        if (a != kTerminal && a != kOrphan && arcs[a].head == i)
            setOrphanRear(j);
    }
}

// Grows the tree of active node i (the source tree for InSinkTree false,
// the sink tree for true) through the arcs with capacity left in the
// direction its flow runs: free neighbours join it, neighbours of the same
// tree with a longer way to the terminal take i as parent. Returns the arc,
// from the source side to the sink side, that meets the other tree, or
// kNone when i touches no node of it. Inline: the main loop runs it for
// every active node, and as a call the grid benchmark's solve was ~10 %
// slower.
template <bool InSinkTree>
inline int CMaxFlowGraph::growTree(int i)
{
    FlowNode* nodes = m_nodes;
    FlowArc* arcs = m_arcs;
    for (int a = nodes[i].firstArc; a != kNone; a = arcs[a].next) {
        const int flowArc = InSinkTree ? arcs[a].reverse : a;  // the arc the tree's flow would use
        if (!(arcs[flowArc].residualCap > 0))
            continue;
        const int j = arcs[a].head;
        FlowNode& nj = nodes[j];
        if (nj.parentArc == kNone) {
            nj.inSinkTree = InSinkTree;
            nj.parentArc = arcs[a].reverse;
            nj.timestamp = nodes[i].timestamp;
            nj.distance = nodes[i].distance + 1;
            setActive(j);
            addToChangedList(j);
        } else if (nj.inSinkTree != InSinkTree) {
            return flowArc;
        } else if (nj.timestamp <= nodes[i].timestamp && nj.distance > nodes[i].distance) {
            // A shorter way to the terminal for j.
            nj.parentArc = arcs[a].reverse;
            nj.timestamp = nodes[i].timestamp;
            nj.distance = nodes[i].distance + 1;
        }
    }
    return kNone;
}

// ---------------------------------------------------------------------------
// The main loop

float CMaxFlowGraph::maxflow(bool reuseTrees, NodeIdBlockList* changedList)
{
    if (reuseTrees && m_maxflowCalls == 0)
        misuse("reuse_trees cannot be used in the first call to maxflow()!");
    if (changedList && !reuseTrees)
        misuse("changed_list cannot be used without reuse_trees!");

    if (!m_pool)
        m_pool = std::make_unique<NodePtrPool>(*this);
    m_changedList = changedList;
    const std::size_t changedBefore = changedList ? changedList->size() : 0;

    if (reuseTrees)
        reuseTreesInit();
    else
        freshInit();

    FlowNode* nodes = m_nodes;
    int current = kNone;
    for (;;) {
        int i = current;
        if (i != kNone) {
            nodes[i].nextActive = kNone;
            if (nodes[i].parentArc == kNone)
                i = kNone;
        }
        if (i == kNone && (i = nextActive()) == kNone)
            break;

        const int path = nodes[i].inSinkTree ? growTree<true>(i) : growTree<false>(i);
        ++m_time;

        if (path != kNone) {
            // i stays current; its self-link keeps it out of the active list.
            nodes[i].nextActive = i;
            current = i;
            augment(path);
            adoptOrphans();
        } else {
            current = kNone;
        }
    }

    if (!reuseTrees || m_maxflowCalls % 64 == 0)
        m_pool.reset();
    // Each node is reported once per call: its guard is lifted for the next.
    if (changedList)
        for (std::size_t k = changedBefore; k < changedList->size(); ++k)
            m_nodes[(*changedList)[k]].inChangedList = false;
    m_changedList = nullptr;
    ++m_maxflowCalls;
    return m_flow;
}
