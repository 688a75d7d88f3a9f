// CMaxFlowGraph side by side with the Boost Graph Library's
// boykov_kolmogorov_max_flow on the same two problems, in one run:
//   (a) a 4-connected 1000 x 1000 grid with image-segmentation capacities
//       (a noisy synthetic image: terminal weights from two intensity models,
//       edge weights exp(-dI^2 / 2 sigma^2));
//   (b) the largest pair graph of a boundary refinement of a real model of at
//       least 100k triangles (a sample mesh split 1-to-4 at edge midpoints,
//       over-segmented into kPatches patches).
// Each problem is timed building and solving, and solving alone; the program
// prints "Plexo / Boost = R" per problem (goal R < 1) and the flows of both.
//
// Before the benchmarks it refines the model once and prints the time of the
// refinement split into centres, pairs and cuts, and the peak memory
// (getrusage) before and after it.

#include "coseg/BoundaryRefiner.h"
#include "geometry/TriMesh.h"
#include "numerics/MaxFlowGraph.h"
#include "overseg/OverSeg.h"

#include "BigMesh.h"
#include "RunTimesReporter.h"

#include <benchmark/benchmark.h>
// Boost's edge iterators trip a false "may be used uninitialized" in GCC's
// optimiser; the warning points into Boost's headers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/boykov_kolmogorov_max_flow.hpp>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int kGridSide = 1000;
constexpr int kRefineMinTriangles = 100000;
constexpr int kPatches = 16;

// A max-flow problem in plain numbers: undirected edges with one capacity
// per direction and terminal capacities per node.
struct FlowProblem {
    int nodes = 0;
    struct Edge {
        int i, j;
        float cap, revCap;
    };
    std::vector<Edge> edges;
    std::vector<float> source, sink;
};

// ---------------------------------------------------------------------------
// The problems

FlowProblem gridProblem()
{
    const int n = kGridSide;
    std::mt19937 rng(2024);
    std::normal_distribution<float> noise(0.0f, 0.12f);
    std::vector<float> image(static_cast<size_t>(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // A bright blob with a wavy outline on a darker, shaded ground.
            const float dx = x - 0.5f * n, dy = y - 0.45f * n;
            const float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
            const bool object = r < 0.3f * n * (1.0f + 0.15f * std::sin(5.0f * a));
            const float shade = 0.1f * x / n;
            image[static_cast<size_t>(y) * n + x] = (object ? 0.65f : 0.35f) + shade + noise(rng);
        }
    FlowProblem p;
    p.nodes = n * n;
    // Terminal weights: negative log-likelihoods under the two intensity
    // models, scaled; the source side is the object.
    auto nll = [](float v, float mean) {
        const float s = 0.15f;
        return 0.5f * (v - mean) * (v - mean) / (s * s);
    };
    for (float v : image) {
        p.source.push_back(10.0f * nll(v, 0.4f));  // cost of calling it background
        p.sink.push_back(10.0f * nll(v, 0.7f));    // cost of calling it object
    }
    const float sigma = 0.1f, lambda = 20.0f;
    auto weight = [&](int a, int b) {
        const float d = image[a] - image[b];
        return lambda * std::exp(-d * d / (2.0f * sigma * sigma));
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int v = y * n + x;
            if (x + 1 < n) {
                const float w = weight(v, v + 1);
                p.edges.push_back({v, v + 1, w, w});
            }
            if (y + 1 < n) {
                const float w = weight(v, v + n);
                p.edges.push_back({v, v + n, w, w});
            }
        }
    return p;
}

// The model of at least kRefineMinTriangles triangles, made once.
std::string refineModelPath()
{
    const std::filesystem::path data = PLEXO_BENCH_DATA_DIR;
    std::filesystem::create_directories(data);
    for (const char* name : {"fandisk_large", "elephant"}) {
        const std::string made = (data / (std::string(name) + "-refine.off")).string();
        if (std::filesystem::exists(made))
            return made;
        benchmesh::Mesh mesh;
        if (!benchmesh::readSample((data / "meshes" / (std::string(name) + ".off")).string(), mesh))
            continue;
        while (static_cast<int>(mesh.triangles.size()) < kRefineMinTriangles)
            benchmesh::splitOnceAtMidpoints(mesh);
        benchmesh::writeOff(made, mesh);
        return made;
    }
    const std::string made = (data / "torus-refine.off").string();
    if (!std::filesystem::exists(made)) {
        std::fprintf(stderr, "sample meshes not found in %s: using a generated torus\n", data.string().c_str());
        benchmesh::writeOff(made, benchmesh::makeTorus(320, 160));
    }
    return made;
}

long peakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

FlowProblem largestPairProblem;
std::string refineSummary;

// Over-segments the model, refines it once (timed, printed) and keeps the
// largest pair graph as problem (b).
void refineRealModel()
{
    const std::string path = refineModelPath();
    Tri::CTriMesh mesh;
    if (!mesh.LoadModel(path.c_str(), kFormatOff) || !mesh.IsValid()) {
        std::fprintf(stderr, "could not load %s\n", path.c_str());
        return;
    }
    {
        COverSeg overSeg(&mesh);
        int count = kPatches;
        std::vector<int> labels;
        overSeg.compute(count, labels);
        for (int t = 0; t < mesh.m_nTriangles; ++t)
            mesh.m_pTriangles[t].m_label = labels[t];
    }
    const long before = peakMemoryKb();

    CBoundaryRefiner refiner(&mesh);
    CBoundaryRefiner::PairGraph largest;
    refiner.setPairGraphObserver([&largest](const CBoundaryRefiner::PairGraph& g) {
        if (g.triangles.size() > largest.triangles.size())
            largest = g;
    });
    const auto start = std::chrono::steady_clock::now();
    const bool ok = refiner.run();
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long after = peakMemoryKb();
    if (!ok) {
        std::fprintf(stderr, "refinement failed on %s\n", path.c_str());
        return;
    }

    const CBoundaryRefiner::StageTimes& t = refiner.stageTimes();
    char line[1024];
    std::snprintf(line, sizeof line,
                  "refinement of %s (%d triangles, %d vertices, %zu regions): %.2f s = centres %.2f s + pairs "
                  "%.2f s + cuts %.3f s; peak memory %.1f MB before, %.1f MB after (+%.1f MB)\n"
                  "largest pair graph: %zu nodes, %zu edges, %zu + %zu seeds\n",
                  path.c_str(), mesh.m_nTriangles, mesh.m_nVertices, refiner.vnRegionLabel.size(), total, t.centres,
                  t.pairs, t.cuts, before / 1024.0, after / 1024.0, (after - before) / 1024.0,
                  largest.triangles.size(), largest.edges.size(), largest.sourceSeeds.size(),
                  largest.sinkSeeds.size());
    refineSummary = line;

    FlowProblem& p = largestPairProblem;
    p.nodes = static_cast<int>(largest.triangles.size());
    for (const auto& e : largest.edges)
        p.edges.push_back({e.node0, e.node1, e.capacity, e.capacity});
    p.source.assign(static_cast<size_t>(p.nodes), 0.0f);
    p.sink.assign(static_cast<size_t>(p.nodes), 0.0f);
    for (int n : largest.sourceSeeds)
        p.source[n] += 100000.0f;
    for (int n : largest.sinkSeeds)
        p.sink[n] += 100000.0f;
}

const FlowProblem& grid()
{
    static const FlowProblem p = gridProblem();
    return p;
}

// ---------------------------------------------------------------------------
// The two solvers

struct PlexoSolver {
    std::unique_ptr<CMaxFlowGraph> graph;

    void build(const FlowProblem& p)
    {
        graph = std::make_unique<CMaxFlowGraph>(p.nodes, static_cast<int>(p.edges.size()));
        graph->addNodes(p.nodes);
        for (const auto& e : p.edges)
            graph->addEdge(e.i, e.j, e.cap, e.revCap);
        for (int v = 0; v < p.nodes; ++v)
            graph->addTerminalWeights(v, p.source[v], p.sink[v]);
    }
    double solve() { return graph->maxflow(); }
    // The cost of the cut found, summed in double precision (the flow
    // itself is accumulated in float).
    double cutCost(const FlowProblem& p) const
    {
        double cost = 0.0;
        for (const auto& e : p.edges) {
            const int si = graph->segmentOf(e.i), sj = graph->segmentOf(e.j);
            if (si == CMaxFlowGraph::SOURCE && sj == CMaxFlowGraph::SINK)
                cost += e.cap;
            else if (si == CMaxFlowGraph::SINK && sj == CMaxFlowGraph::SOURCE)
                cost += e.revCap;
        }
        for (int v = 0; v < p.nodes; ++v)
            cost += graph->segmentOf(v) == CMaxFlowGraph::SOURCE ? p.sink[v] : p.source[v];
        return cost;
    }
};

struct BoostSolver {
    using Traits = boost::adjacency_list_traits<boost::vecS, boost::vecS, boost::directedS>;
    using Graph = boost::adjacency_list<
        boost::vecS, boost::vecS, boost::directedS,
        boost::property<boost::vertex_color_t, boost::default_color_type,
                        boost::property<boost::vertex_distance_t, long,
                                        boost::property<boost::vertex_predecessor_t, Traits::edge_descriptor>>>,
        boost::property<boost::edge_capacity_t, float,
                        boost::property<boost::edge_residual_capacity_t, float,
                                        boost::property<boost::edge_reverse_t, Traits::edge_descriptor>>>>;

    std::unique_ptr<Graph> graph;
    int s = 0, t = 0;
    double direct = 0.0;  // flow through nodes with both terminals, as CMaxFlowGraph counts it

    void addPair(int u, int v, float cap, float revCap)
    {
        Graph& g = *graph;
        const auto e = boost::add_edge(u, v, g).first;
        const auto r = boost::add_edge(v, u, g).first;
        boost::put(boost::edge_capacity, g, e, cap);
        boost::put(boost::edge_capacity, g, r, revCap);
        boost::put(boost::edge_reverse, g, e, r);
        boost::put(boost::edge_reverse, g, r, e);
    }
    void build(const FlowProblem& p)
    {
        graph = std::make_unique<Graph>(p.nodes + 2);
        s = p.nodes;
        t = p.nodes + 1;
        direct = 0.0;
        for (const auto& e : p.edges)
            addPair(e.i, e.j, e.cap, e.revCap);
        // One terminal arc per node: what both terminals share flows
        // directly, as in CMaxFlowGraph::addTerminalWeights.
        for (int v = 0; v < p.nodes; ++v) {
            const float both = std::min(p.source[v], p.sink[v]);
            direct += both;
            if (p.source[v] > both)
                addPair(s, v, p.source[v] - both, 0.0f);
            else if (p.sink[v] > both)
                addPair(v, t, p.sink[v] - both, 0.0f);
        }
    }
    double solve() { return direct + boost::boykov_kolmogorov_max_flow(*graph, s, t); }
};

std::map<std::string, double> flows;

template <class Solver>
void buildAndSolve(benchmark::State& state, const FlowProblem& p, const std::string& key)
{
    if (p.nodes == 0) {
        state.SkipWithError("no problem");
        return;
    }
    double flow = 0.0;
    for (auto _ : state) {
        Solver solver;
        solver.build(p);
        flow = solver.solve();
        benchmark::DoNotOptimize(flow);
        state.PauseTiming();
        solver = Solver();  // freeing is not part of the work
        state.ResumeTiming();
    }
    flows[key] = flow;
    if constexpr (std::is_same<Solver, PlexoSolver>::value) {
        Solver solver;
        solver.build(p);
        solver.solve();
        flows[key + " cut cost (double)"] = solver.cutCost(p);
    }
    state.counters["nodes"] = p.nodes;
    state.counters["edges"] = static_cast<double>(p.edges.size());
}

template <class Solver>
void solveOnly(benchmark::State& state, const FlowProblem& p)
{
    if (p.nodes == 0) {
        state.SkipWithError("no problem");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Solver solver;
        solver.build(p);
        state.ResumeTiming();
        benchmark::DoNotOptimize(solver.solve());
        state.PauseTiming();
        solver = Solver();
        state.ResumeTiming();
    }
}

void BM_GridPlexo(benchmark::State& s) { buildAndSolve<PlexoSolver>(s, grid(), "grid Plexo"); }
void BM_GridBoost(benchmark::State& s) { buildAndSolve<BoostSolver>(s, grid(), "grid Boost"); }
void BM_GridSolvePlexo(benchmark::State& s) { solveOnly<PlexoSolver>(s, grid()); }
void BM_GridSolveBoost(benchmark::State& s) { solveOnly<BoostSolver>(s, grid()); }
void BM_PairPlexo(benchmark::State& s) { buildAndSolve<PlexoSolver>(s, largestPairProblem, "pair Plexo"); }
void BM_PairBoost(benchmark::State& s) { buildAndSolve<BoostSolver>(s, largestPairProblem, "pair Boost"); }
void BM_PairSolvePlexo(benchmark::State& s) { solveOnly<PlexoSolver>(s, largestPairProblem); }
void BM_PairSolveBoost(benchmark::State& s) { solveOnly<BoostSolver>(s, largestPairProblem); }

BENCHMARK(BM_GridPlexo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GridBoost)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GridSolvePlexo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GridSolveBoost)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PairPlexo)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PairBoost)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PairSolvePlexo)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PairSolveBoost)->Unit(benchmark::kMillisecond)->MinTime(1.0);

class RatioReporter : public RunTimesReporter {
public:
    void PrintRatios() const
    {
        const struct {
            const char* what;
            const char* plexo;
            const char* boost;
        } pairs[] = {
            {"grid 1000x1000, build + solve", "BM_GridPlexo/iterations:3", "BM_GridBoost/iterations:3"},
            {"grid 1000x1000, solve", "BM_GridSolvePlexo/iterations:3", "BM_GridSolveBoost/iterations:3"},
            {"largest refinement pair, build + solve", "BM_PairPlexo/min_time:1.000", "BM_PairBoost/min_time:1.000"},
            {"largest refinement pair, solve", "BM_PairSolvePlexo/min_time:1.000",
             "BM_PairSolveBoost/min_time:1.000"}};
        for (const auto& p : pairs) {
            const auto a = m_times.find(p.plexo), b = m_times.find(p.boost);
            if (a == m_times.end() || b == m_times.end()) {
                std::printf("%s: no ratio (a run failed)\n", p.what);
                continue;
            }
            // CPU times too: on a busy machine the wall times suffer unequally.
            std::printf("%s: Plexo %.2f ms / Boost %.2f ms = %.3f (goal < 1); CPU %.3f\n", p.what, a->second,
                        b->second, a->second / b->second, m_cpuTimes.at(p.plexo) / m_cpuTimes.at(p.boost));
        }
        for (const auto& [key, flow] : flows)
            std::printf("flow %s = %.9g\n", key.c_str(), flow);
    }
};

}  // namespace

#pragma GCC diagnostic pop

int main(int argc, char** argv)
{
    // The refinement takes minutes; it runs only when the pair benchmarks
    // do (not with e.g. --benchmark_filter=Grid).
    bool pairs = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--benchmark_filter=", 0) == 0 && arg.find("Pair") == std::string::npos)
            pairs = false;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // First, while the process is small: its peak memory is the refinement's.
    if (pairs)
        refineRealModel();
    std::fputs(refineSummary.c_str(), stdout);
    std::fflush(stdout);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fputs(refineSummary.c_str(), stdout);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
