#pragma once
// CMaxFlowGraph: minimum s-t cut / maximum flow of a sparse directed graph
// with float capacities, by the two-search-tree augmenting-path method of
// Boykov and Kolmogorov. The trees persist between augmentations and, on
// request, between calls (tree reuse after terminal weights changed).
//
// In:  nodes (addNodes), pairs of opposite arcs i->j / j->i (addEdge) and
//      source/sink capacities per node (addTerminalWeights, accumulating).
// Out: maxflow() returns the flow, which equals the cost of the minimum cut;
//      segmentOf(i) says on which side of that cut node i lies.
//
// Errors: running out of memory calls the error callback with
// "Not enough memory!" and throws std::bad_alloc (the graph is then only fit
// to be destroyed). Misuse of maxflow() calls it with its message and throws
// std::logic_error.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Node ids collected by maxflow(true, &list): blocks of a fixed number of ids,
// chained as the list grows. Owned by the caller.
class NodeIdBlockList {
public:
    explicit NodeIdBlockList(int blockSize = 128);

    void push(int id);
    void clear();
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    int operator[](std::size_t k) const;
    // The ids in the order they were added.
    std::vector<int> ids() const;

    template <class F>
    void forEach(F&& f) const
    {
        std::size_t left = m_size;
        for (const std::unique_ptr<int[]>& block : m_blocks)
            for (std::size_t k = 0; k < m_blockSize && left > 0; ++k, --left)
                f(block[k]);
    }

private:
    std::size_t m_blockSize;
    std::size_t m_size = 0;
    std::vector<std::unique_ptr<int[]>> m_blocks;
};

class CMaxFlowGraph {
public:
    enum Segment : int { SOURCE = 0, SINK = 1 };
    using ErrorCallback = std::function<void(const char*)>;

    // Reserves room for max(hint, 16) nodes and twice max(hint, 16) arcs.
    CMaxFlowGraph(int nodeCapacityHint, int edgeCapacityHint, ErrorCallback onError = nullptr);
    ~CMaxFlowGraph();
    CMaxFlowGraph(const CMaxFlowGraph&) = delete;
    CMaxFlowGraph& operator=(const CMaxFlowGraph&) = delete;

    // Appends `count` nodes without arcs or terminal capacity; returns the
    // index of the first.
    int addNodes(int count = 1);
    // Appends arc i->j with capacity `cap` and arc j->i with `revCap`.
    void addEdge(int i, int j, float cap, float revCap);
    // Adds source and sink capacities to node i; what both sides share goes
    // straight into the flow. After a maxflow() call the node is also marked
    // for the next maxflow(true).
    void addTerminalWeights(int i, float capSource, float capSink);
    // Marks node i as changed for the next maxflow(true) (done by the adding
    // functions; needed only after edits the graph cannot see).
    void markNode(int i);

    // Computes the maximum flow. With `reuseTrees` the search trees of the
    // previous call are kept and only the marked nodes re-examined; then
    // `changedList`, when given, receives every node that joined a tree from
    // free or left its tree, once per call.
    float maxflow(bool reuseTrees = false, NodeIdBlockList* changedList = nullptr);

    // SOURCE or SINK for a node in a search tree, `defaultSegment` for a free
    // node (reached by neither tree).
    Segment segmentOf(int i, int defaultSegment = SOURCE) const;

    int nodeCount() const { return m_nodeCount; }
    int arcCount() const { return m_arcCount; }
    int nodeCapacity() const { return m_nodeCapacity; }
    int arcCapacity() const { return m_arcCapacity; }
    float flow() const { return m_flow; }
    int maxflowCalls() const { return m_maxflowCalls; }

    struct FlowNode {
        int firstArc;       // first outgoing arc, kNone if none
        int parentArc;      // arc to the tree parent, kTerminal, kOrphan or kNone (free)
        int nextActive;     // next in the active list; itself when last; kNone = not active
        int timestamp;      // time at which `distance` was last exact
        int distance;       // arcs to the terminal along parents
        bool inSinkTree;
        bool marked;
        bool inChangedList;
        float terminalCap;  // residual source minus residual sink capacity
    };
    struct FlowArc {
        int head;
        int next;     // next arc of the same tail node
        int reverse;  // the opposite arc
        float residualCap;
    };

private:
    static constexpr int kNone = -1;
    static constexpr int kTerminal = -2;
    static constexpr int kOrphan = -3;

    class NodePtrPool;
    struct NodePtr;

    [[noreturn]] void outOfMemory() const;
    [[noreturn]] void misuse(const char* message) const;
    void growNodes(int needed);
    void growArcs();

    void setActive(int i);
    int nextActive();
    void setOrphanFront(int i);
    void setOrphanRear(int i);
    void addToChangedList(int i);
    void freshInit();
    void reuseTreesInit();
    void augment(int middleArc);
    void adoptOrphans();
    // Takes the first orphan off the list and finds it a parent or frees it.
    void processFirstOrphan();
    template <bool InSinkTree>
    int growTree(int i);
    template <bool InSinkTree>
    void processOrphan(int i);

    FlowNode* m_nodes = nullptr;
    FlowArc* m_arcs = nullptr;
    int m_nodeCount = 0;
    int m_nodeCapacity = 0;
    int m_arcCount = 0;
    int m_arcCapacity = 0;

    float m_flow = 0.0f;
    int m_maxflowCalls = 0;

    int m_queueFirst[2] = {kNone, kNone};
    int m_queueLast[2] = {kNone, kNone};
    NodePtr* m_orphanFirst = nullptr;
    NodePtr* m_orphanLast = nullptr;
    int m_time = 0;

    std::unique_ptr<NodePtrPool> m_pool;
    NodeIdBlockList* m_changedList = nullptr;
    ErrorCallback m_onError;
};
