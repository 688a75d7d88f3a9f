// CMaxFlowGraph against a plain Edmonds-Karp solver (breadth-first
// augmenting paths on a dense residual matrix in double precision) on random
// graphs, tree reuse against fresh computations, and the edge cases of the
// two-tree method: equal terminal weights, disconnected sides, arcs that
// become exactly zero, repeated calls, misuse and storage growth.
#include "numerics/MaxFlowGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <new>
#include <queue>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One pair of opposite arcs between nodes i and j: cap is the capacity from i to j and revCap the
// capacity from j to i, the direction both referenceMaxFlow and build use.
struct Edge {
    int i, j;
    float cap, revCap;
};

// Every graph here is given once in this form and fed both to the reference solver and to
// CMaxFlowGraph; source and sink must each hold n entries, because both consumers index them for
// every node.
struct GraphSpec {
    int n = 0;
    std::vector<Edge> edges;
    std::vector<float> source, sink;  // terminal capacities per node
};

// Maximum flow by shortest augmenting paths; node n is the source, n+1 the
// sink. Parallel arcs are summed.
double referenceMaxFlow(const GraphSpec& g)
{
    // The residual matrix is dense, (n+2) by (n+2), so its size grows with the square of the node
    // count; the 200-node cases use 202 by 202 doubles.
    const int n = g.n + 2, s = g.n, t = g.n + 1;
    std::vector<std::vector<double>> r(n, std::vector<double>(n, 0.0));
    for (const Edge& e : g.edges) {
        // Adding rather than assigning sums parallel arcs, and also merges an arc i->j with an
        // opposite arc j->i given as another edge's revCap.
        r[e.i][e.j] += e.cap;
        r[e.j][e.i] += e.revCap;
    }
    for (int v = 0; v < g.n; ++v) {
        r[s][v] += g.source[v];
        r[v][t] += g.sink[v];
    }
    double flow = 0.0;
    // Each pass finds a shortest augmenting path by breadth-first search, pushes its bottleneck
    // and returns once the sink is unreachable; prev doubles as the visited mark, and the source
    // is its own predecessor so the walk back stops at s.
    for (;;) {
        std::vector<int> prev(n, -1);
        prev[s] = s;
        std::queue<int> q;
        q.push(s);
        while (!q.empty() && prev[t] < 0) {
            const int u = q.front();
            q.pop();
            // Residuals of 1e-12 or less count as used up, so rounding left in the double sums
            // does not start further tiny augmentations.
            for (int v = 0; v < n; ++v)
                if (prev[v] < 0 && r[u][v] > 1e-12) {
                    prev[v] = u;
                    q.push(v);
                }
        }
        if (prev[t] < 0)
            return flow;
        // The bottleneck is the smallest residual on the path found, walked from t back to s
        // through prev.
        double bottleneck = std::numeric_limits<double>::infinity();
        for (int v = t; v != s; v = prev[v])
            bottleneck = std::min(bottleneck, r[prev[v]][v]);
        // Taking the bottleneck from each forward entry and adding it to the reverse entry lets
        // later paths undo flow: a path s->0->t with residuals 3 and 2 pushes 2, leaving
        // r[s][0]=1, r[0][t]=0, r[0][s]=2 and r[t][0]=2.
        for (int v = t; v != s; v = prev[v]) {
            r[prev[v]][v] -= bottleneck;
            r[v][prev[v]] += bottleneck;
        }
        flow += bottleneck;
    }
}

// Feeds nodes, then arcs in edge order, then terminal weights; the edge ids assume a fresh graph
// numbers its first node 0, which StorageGrowsByHalf checks.
void build(CMaxFlowGraph& graph, const GraphSpec& g)
{
    graph.addNodes(g.n);
    for (const Edge& e : g.edges)
        graph.addEdge(e.i, e.j, e.cap, e.revCap);
    for (int v = 0; v < g.n; ++v)
        graph.addTerminalWeights(v, g.source[v], g.sink[v]);
}

// Cost of the cut the graph reports: arcs from the source side to the sink
// side, source capacity of sink-side nodes, sink capacity of source-side ones.
double cutCost(const CMaxFlowGraph& graph, const GraphSpec& g)
{
    double cost = 0.0;
    for (const Edge& e : g.edges) {
        const int si = graph.segmentOf(e.i), sj = graph.segmentOf(e.j);
        if (si == CMaxFlowGraph::SOURCE && sj == CMaxFlowGraph::SINK)
            cost += e.cap;
        if (sj == CMaxFlowGraph::SOURCE && si == CMaxFlowGraph::SINK)
            cost += e.revCap;
    }
    for (int v = 0; v < g.n; ++v)
        cost += graph.segmentOf(v) == CMaxFlowGraph::SOURCE ? g.sink[v] : g.source[v];
    return cost;
}

// Capacities either whole numbers (sums exact in float) or fractions; some
// zero, some terminal pairs equal.
GraphSpec randomGraph(std::mt19937& rng, int n, double density, bool whole)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Draws below 0.15 give zero; otherwise whole capacities are floor(u*scale), e.g. u=0.57 with
    // scale 10 gives 5, so nonzero whole values run from 1 to 9 for arcs and from 3 to 19 for
    // terminals.
    auto capacity = [&](float scale) {
        const float u = unit(rng);
        if (u < 0.15f)
            return 0.0f;
        return whole ? std::floor(u * scale) : u * scale;
    };
    GraphSpec g;
    g.n = n;
    // Only pairs with i<j are drawn, so each node pair gets at most one Edge, which carries both
    // directions.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (unit(rng) < density)
                g.edges.push_back({i, j, capacity(10.0f), capacity(10.0f)});
    // Shuffling hands the arcs to the graph in no sorted order.
    std::shuffle(g.edges.begin(), g.edges.end(), rng);
    // Below 0.1 both weights are equal, 0.1 to 0.5 keeps only the sink weight, 0.5 to 0.9 only the
    // source weight, and the rest keep both draws.
    for (int v = 0; v < n; ++v) {
        const float u = unit(rng);
        float a = capacity(20.0f), b = capacity(20.0f);
        if (u < 0.1f)
            b = a;  // equal weights
        else if (u < 0.5f)
            a = 0.0f;
        else if (u < 0.9f)
            b = 0.0f;
        g.source.push_back(a);
        g.sink.push_back(b);
    }
    return g;
}

// Whole capacities must match exactly; fractional ones allow 1e-5 times the total source capacity,
// at least 1e-5, e.g. a total of 250 allows 0.0025.
double tolerance(const GraphSpec& g, bool whole)
{
    if (whole)
        return 0.0;
    double total = 0.0;
    for (float c : g.source)
        total += c;
    return 1e-5 * std::max(1.0, total);
}

struct RandomCase {
    int n;
    double density;
    bool whole;
    int graphs;
};

class MaxFlowRandomTest : public ::testing::TestWithParam<RandomCase> {};

TEST_P(MaxFlowRandomTest, FlowEqualsReferenceAndCutIsMinimal)
{
    const RandomCase c = GetParam();
    // The seed depends only on n, so each size always sees the same sequence of graphs.
    std::mt19937 rng(1234u + static_cast<unsigned>(c.n));
    for (int k = 0; k < c.graphs; ++k) {
        const GraphSpec g = randomGraph(rng, c.n, c.density, c.whole);
        const double expected = referenceMaxFlow(g);
        CMaxFlowGraph graph(c.n, static_cast<int>(g.edges.size()));
        build(graph, g);
        const double flow = graph.maxflow();
        const double tol = tolerance(g, c.whole);
        ASSERT_NEAR(flow, expected, tol) << "graph " << k;
        // A reported cut whose cost equals the flow is a minimum cut, which checks the sides as
        // well as the number.
        ASSERT_NEAR(cutCost(graph, g), flow, tol) << "graph " << k;
    }
}

// The first case is one node with no arcs, so only its terminal weights carry flow.
INSTANTIATE_TEST_SUITE_P(Sizes, MaxFlowRandomTest,
                         ::testing::Values(RandomCase{1, 0.0, true, 20}, RandomCase{2, 1.0, true, 50},
                                           RandomCase{8, 0.5, true, 200}, RandomCase{20, 0.15, true, 200},
                                           RandomCase{20, 0.8, false, 100}, RandomCase{60, 0.05, true, 50},
                                           RandomCase{60, 0.3, false, 50}, RandomCase{200, 0.02, true, 10},
                                           RandomCase{200, 0.1, false, 5}));

// A grid like an image segmentation: many augmentations, long orphan lists
// (more than one pool block) and re-adoption.
TEST(MaxFlowGraph, GridMatchesReference)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> cap(0, 9);
    const int w = 14, h = 14;
    GraphSpec g;
    g.n = w * h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = y * w + x;
            if (x + 1 < w)
                g.edges.push_back({v, v + 1, float(cap(rng)), float(cap(rng))});
            if (y + 1 < h)
                g.edges.push_back({v, v + w, float(cap(rng)), float(cap(rng))});
            // Left-half nodes get only source weight and right-half nodes only sink weight, all
            // whole numbers, so the checks below use exact equality.
            g.source.push_back(x < w / 2 ? float(cap(rng) * 3) : 0.0f);
            g.sink.push_back(x >= w / 2 ? float(cap(rng) * 3) : 0.0f);
        }
    CMaxFlowGraph graph(g.n, static_cast<int>(g.edges.size()));
    build(graph, g);
    const double flow = graph.maxflow();
    EXPECT_EQ(flow, referenceMaxFlow(g));
    EXPECT_EQ(cutCost(graph, g), flow);
}

TEST(MaxFlowGraph, TreeReuseMatchesFreshComputation)
{
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int k = 0; k < 60; ++k) {
        GraphSpec g = randomGraph(rng, 10 + k, 0.2, k % 2 == 0);
        CMaxFlowGraph graph(g.n, static_cast<int>(g.edges.size()));
        build(graph, g);
        graph.maxflow();
        // Several rounds of changes, each followed by a reusing call.
        for (int round = 0; round < 3; ++round) {
            NodeIdBlockList changed(4);
            std::vector<int> before(g.n);
            // Each node is asked with both defaults: a node whose answer follows the default is
            // free and becomes 2, otherwise its answer is its fixed side.
            auto state = [&graph](int v) {
                const int a = graph.segmentOf(v, CMaxFlowGraph::SOURCE), b = graph.segmentOf(v, CMaxFlowGraph::SINK);
                return a != b ? 2 : a;  // 2 = free
            };
            for (int v = 0; v < g.n; ++v)
                before[v] = state(v);
            // About 30% of nodes get more terminal weight each round; even k draws whole numbers
            // and odd k fractions, matching the whole flag passed to tolerance.
            for (int v = 0; v < g.n; ++v) {
                if (unit(rng) > 0.3f)
                    continue;
                float a = std::floor(unit(rng) * 15.0f), b = std::floor(unit(rng) * 15.0f);
                if (k % 2 == 1) {
                    a = unit(rng) * 15.0f;
                    b = unit(rng) * 15.0f;
                }
                // The same amounts go into the graph and into the spec, so the reference solves
                // the changed capacities.
                graph.addTerminalWeights(v, a, b);
                g.source[v] += a;
                g.sink[v] += b;
            }
            const double flow = graph.maxflow(true, &changed);
            // Four times the single-call tolerance for fractional graphs; for whole ones it stays
            // 0.
            const double tol = tolerance(g, k % 2 == 0) * 4;
            ASSERT_NEAR(flow, referenceMaxFlow(g), tol) << "graph " << k << " round " << round;
            ASSERT_NEAR(cutCost(graph, g), flow, tol) << "graph " << k << " round " << round;

            // Every node whose side changed is reported, none twice.
            const std::vector<int> ids = changed.ids();
            const std::set<int> unique(ids.begin(), ids.end());
            // A duplicate id would make the set smaller than the list.
            EXPECT_EQ(unique.size(), ids.size());
            // Only one direction is checked: a reported node whose state did not change is
            // allowed.
            for (int v = 0; v < g.n; ++v) {
                if (state(v) != before[v]) {
                    EXPECT_TRUE(unique.count(v)) << "node " << v << " changed but was not reported";
                }
            }
        }
    }
}

TEST(MaxFlowGraph, ReuseWithoutChangesKeepsFlowAndSides)
{
    std::mt19937 rng(5);
    const GraphSpec g = randomGraph(rng, 40, 0.2, true);
    CMaxFlowGraph graph(g.n, static_cast<int>(g.edges.size()));
    build(graph, g);
    const float flow = graph.maxflow();
    std::vector<int> sides;
    for (int v = 0; v < g.n; ++v)
        sides.push_back(graph.segmentOf(v));
    NodeIdBlockList changed;
    // A reusing call with no capacity change must push nothing more and report no node.
    EXPECT_EQ(graph.maxflow(true, &changed), flow);
    EXPECT_TRUE(changed.empty());
    for (int v = 0; v < g.n; ++v)
        EXPECT_EQ(graph.segmentOf(v), sides[v]);
}

TEST(MaxFlowGraph, EqualTerminalWeightsGoStraightIntoTheFlowAndLeaveTheNodeFree)
{
    // Equal weights of 3.5 go into flow() as soon as they are added, before maxflow runs, leaving
    // the node no terminal residual, so segmentOf returns whichever default is asked for.
    CMaxFlowGraph graph(1, 0);
    graph.addNodes();
    graph.addTerminalWeights(0, 3.5f, 3.5f);
    EXPECT_EQ(graph.flow(), 3.5f);
    EXPECT_EQ(graph.maxflow(), 3.5f);
    EXPECT_EQ(graph.segmentOf(0), CMaxFlowGraph::SOURCE);
    EXPECT_EQ(graph.segmentOf(0, CMaxFlowGraph::SINK), CMaxFlowGraph::SINK);
}

TEST(MaxFlowGraph, TerminalWeightsAccumulate)
{
    CMaxFlowGraph graph(1, 0);
    graph.addNodes();
    graph.addTerminalWeights(0, 5, 2);  // flow 2, terminalCap 3
    graph.addTerminalWeights(0, 0, 4);  // source 3 against sink 4: flow +3, terminalCap -1
    EXPECT_EQ(graph.flow(), 5.0f);
    EXPECT_EQ(graph.maxflow(), 5.0f);
    // The leftover terminal capacity of -1 belongs to the sink, so node 0 is on the sink side even
    // with SOURCE as the default.
    EXPECT_EQ(graph.segmentOf(0, CMaxFlowGraph::SOURCE), CMaxFlowGraph::SINK);
}

TEST(MaxFlowGraph, DisconnectedSidesCarryOnlyTheDirectFlow)
{
    // 0-1 tied to the source, 2-3 to the sink, no arc between the pairs;
    // node 1 has both terminals.
    CMaxFlowGraph graph(4, 2);
    graph.addNodes(4);
    graph.addEdge(0, 1, 5, 5);
    graph.addEdge(2, 3, 5, 5);
    graph.addTerminalWeights(0, 4, 0);
    graph.addTerminalWeights(1, 2, 1);
    graph.addTerminalWeights(3, 0, 6);
    // Only node 1's own unit of source against sink can flow; no arc joins the pairs, so 0 and 1
    // stay with the source and 2 and 3 with the sink even under the opposite default.
    EXPECT_EQ(graph.maxflow(), 1.0f);
    EXPECT_EQ(graph.segmentOf(0, CMaxFlowGraph::SINK), CMaxFlowGraph::SOURCE);
    EXPECT_EQ(graph.segmentOf(1, CMaxFlowGraph::SINK), CMaxFlowGraph::SOURCE);
    EXPECT_EQ(graph.segmentOf(2, CMaxFlowGraph::SOURCE), CMaxFlowGraph::SINK);
    EXPECT_EQ(graph.segmentOf(3, CMaxFlowGraph::SOURCE), CMaxFlowGraph::SINK);
}

TEST(MaxFlowGraph, ArcThatReachesExactlyZeroCutsTheTree)
{
    // source -3-> 0 -2-> 1 -9-> 2 -9-> sink: the arc 0->1 saturates exactly,
    // so node 1 leaves the source tree and the sink tree takes it.
    CMaxFlowGraph graph(3, 2);
    graph.addNodes(3);
    graph.addEdge(0, 1, 2, 0);
    graph.addEdge(1, 2, 9, 0);
    graph.addTerminalWeights(0, 3, 0);
    graph.addTerminalWeights(2, 0, 9);
    EXPECT_EQ(graph.maxflow(), 2.0f);
    EXPECT_EQ(graph.segmentOf(0, CMaxFlowGraph::SINK), CMaxFlowGraph::SOURCE);
    EXPECT_EQ(graph.segmentOf(1, CMaxFlowGraph::SOURCE), CMaxFlowGraph::SINK);
    EXPECT_EQ(graph.segmentOf(2, CMaxFlowGraph::SOURCE), CMaxFlowGraph::SINK);
}

TEST(MaxFlowGraph, MerelySmallCapacitiesStillConnect)
{
    // The arc 0->1 keeps a tiny residual: node 1 is reached from the source
    // through it and reports SOURCE even with SINK as the default.
    CMaxFlowGraph graph(2, 1);
    graph.addNodes(2);
    graph.addEdge(0, 1, 1e-30f, 0);
    graph.addTerminalWeights(0, 1, 0);
    // Node 0 has no sink and node 1 no terminal, so nothing flows and node 1 is reached only
    // through the 1e-30 residual.
    EXPECT_EQ(graph.maxflow(), 0.0f);
    EXPECT_EQ(graph.segmentOf(1, CMaxFlowGraph::SINK), CMaxFlowGraph::SOURCE);

    // With the residual used up exactly, node 1 is free.
    CMaxFlowGraph cut(2, 1);
    cut.addNodes(2);
    cut.addEdge(0, 1, 1e-30f, 0);
    cut.addTerminalWeights(0, 1, 0);
    // A sink weight equal to the arc capacity lets exactly 1e-30 flow and leaves that arc at zero.
    cut.addTerminalWeights(1, 0, 1e-30f);
    EXPECT_EQ(cut.maxflow(), 1e-30f);
    EXPECT_EQ(cut.segmentOf(1, CMaxFlowGraph::SINK), CMaxFlowGraph::SINK);
    EXPECT_EQ(cut.segmentOf(1, CMaxFlowGraph::SOURCE), CMaxFlowGraph::SOURCE);
}

TEST(MaxFlowGraph, SecondCallWithoutReuseStartsOnTheResidualGraph)
{
    std::mt19937 rng(11);
    GraphSpec g = randomGraph(rng, 30, 0.2, true);
    CMaxFlowGraph graph(g.n, static_cast<int>(g.edges.size()));
    build(graph, g);
    const float first = graph.maxflow();
    std::vector<int> sides;
    for (int v = 0; v < g.n; ++v)
        sides.push_back(graph.segmentOf(v));
    // Nothing left to push: same flow, same minimum cut.
    EXPECT_EQ(graph.maxflow(), first);
    for (int v = 0; v < g.n; ++v)
        EXPECT_EQ(graph.segmentOf(v), sides[v]);
    // More terminal capacity, then a fresh start: the new total.
    for (int v = 0; v < g.n; v += 3) {
        graph.addTerminalWeights(v, 4, 1);
        g.source[v] += 4;
        g.sink[v] += 1;
    }
    // This call gets no reuse flag and still returns the reference total for the enlarged
    // capacities.
    EXPECT_EQ(graph.maxflow(), referenceMaxFlow(g));
    EXPECT_EQ(cutCost(graph, g), graph.flow());
}

TEST(MaxFlowGraph, MisuseIsReportedThroughTheCallback)
{
    struct Case {
        bool callFirst;
        bool reuse;
        bool withList;
        const char* message;
    };
    for (const Case& c : {Case{false, true, false, "reuse_trees cannot be used in the first call to maxflow()!"},
                          Case{true, false, true, "changed_list cannot be used without reuse_trees!"}}) {
        std::string reported;
        CMaxFlowGraph graph(2, 1, [&reported](const char* text) { reported = text; });
        graph.addNodes(2);
        graph.addEdge(0, 1, 1, 1);
        if (c.callFirst)
            graph.maxflow();
        NodeIdBlockList list;
        // Each misuse both passes its message to the callback and throws std::logic_error.
        EXPECT_THROW(graph.maxflow(c.reuse, c.withList ? &list : nullptr), std::logic_error);
        EXPECT_EQ(reported, c.message);
    }
}

TEST(MaxFlowGraph, GraphBeyondIndexRangeReportsNotEnoughMemory)
{
    std::string reported;
    // INT_MAX/2+1 edges mean more arcs, two per edge, than an int can count, so the constructor
    // reports through the callback and throws std::bad_alloc.
    EXPECT_THROW(CMaxFlowGraph(16, INT_MAX / 2 + 1, [&reported](const char* text) { reported = text; }),
                 std::bad_alloc);
    EXPECT_EQ(reported, "Not enough memory!");
}

TEST(MaxFlowGraph, StorageGrowsByHalf)
{
    CMaxFlowGraph graph(0, 0);
    // Asking for zero nodes and arcs still reserves 16 nodes and 32 arcs.
    EXPECT_EQ(graph.nodeCapacity(), 16);
    EXPECT_EQ(graph.arcCapacity(), 32);
    EXPECT_EQ(graph.addNodes(16), 0);
    EXPECT_EQ(graph.nodeCapacity(), 16);
    // Growing by half turns 16 into 24; the next request needs 117, more than 24*1.5=36, so
    // exactly 117 is taken.
    EXPECT_EQ(graph.addNodes(1), 16);
    EXPECT_EQ(graph.nodeCapacity(), 24);
    EXPECT_EQ(graph.addNodes(100), 17);
    EXPECT_EQ(graph.nodeCapacity(), 117);  // more than half again: exactly what is needed
    for (int k = 0; k < 16; ++k)
        graph.addEdge(k, k + 1, 1, 1);
    EXPECT_EQ(graph.arcCapacity(), 32);
    graph.addEdge(0, 2, 1, 1);
    // The 33rd and 34th arcs overflow 32, which grows by half to 48.
    EXPECT_EQ(graph.arcCapacity(), 48);

    CMaxFlowGraph odd(0, 21);  // 42 arcs -> 63 -> rounded up to 64
    odd.addNodes(2);
    for (int k = 0; k < 22; ++k)
        odd.addEdge(0, 1, 1, 1);
    EXPECT_EQ(odd.arcCapacity(), 64);
    // arcCount counts both directions, two per addEdge, so 22 edges give 44.
    EXPECT_EQ(odd.arcCount(), 44);
}

TEST(MaxFlowGraph, NodeIdBlockListChainsBlocks)
{
    NodeIdBlockList list(3);
    for (int k = 0; k < 10; ++k)
        list.push(k * 7);
    ASSERT_EQ(list.size(), 10u);
    std::vector<int> expected;
    for (int k = 0; k < 10; ++k)
        expected.push_back(k * 7);
    // ids() returns the values in push order across all blocks, and operator[] indexes the same
    // way, so list[9] is 9*7=63.
    EXPECT_EQ(list.ids(), expected);
    EXPECT_EQ(list[9], 63);
    list.clear();
    EXPECT_TRUE(list.empty());
}

}  // namespace
