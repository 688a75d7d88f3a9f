// Standard AGD and shape context (calcStdAGDAndSC's work) on a real model of
// at least 10k vertices, in three phases: the all-pairs Dijkstra distance
// matrix, the per-triangle AGD and the 5 x 6 shape context. Run three ways
// in one process:
//   - the threaded kernels on all cores,
//   - the same kernels on one core (speed-up target >= 1.8x on 2 cores),
//   - a literal single-core transcription (LiteralGeoFeatures.h: every
//     vertex pair and every 9-pair triangle mean gathered entry by entry;
//     overall target: the kernels >= 5x faster).
// Prints the phase times, the speed-up over one core and the ratio against
// the literal run, and checks that all three give the same values.
//
// The model is ChineseDragon-10kv.off of the sample data
// (bench/fetch-sample-data.sh); without it a generated torus of the same size.

#include "coseg/GeodesicFeatures.h"
#include "geometry/TriMesh.h"
#include "coseg/GeodesicDist.h"

#include "BigMesh.h"
#include "LiteralGeoFeatures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Phases {
    double matrix = 0, agd = 0, sc = 0;           // wall seconds
    double matrixCpu = 0, agdCpu = 0, scCpu = 0;  // processor seconds, all threads
    double total() const { return matrix + agd + sc; }
    double totalCpu() const { return matrixCpu + agdCpu + scCpu; }
};

struct Result {
    Phases phases;
    std::vector<float> agd;
    std::vector<std::vector<float>> sc;
};

std::map<std::string, Result> g_results;
std::string g_model;

Tri::CTriMesh& model()
{
    static std::unique_ptr<Tri::CTriMesh> mesh = [] {
        const std::filesystem::path data = PLEXO_BENCH_DATA_DIR;
        std::string path = (data / "meshes" / "ChineseDragon-10kv.off").string();
        if (!std::filesystem::exists(path)) {
            std::filesystem::create_directories(data);
            path = (data / "torus-10k.off").string();
            std::fprintf(stderr, "ChineseDragon-10kv.off not found in %s/meshes: using a generated torus\n",
                         data.string().c_str());
            benchmesh::writeOff(path, benchmesh::makeTorus(100, 100));
        }
        auto m = std::make_unique<Tri::CTriMesh>();
        m->LoadModel(path.c_str(), kFormatOff);
        g_model = m->m_fileName + " (" + std::to_string(m->m_nVertices) + " vertices, " +
                  std::to_string(m->m_nTriangles) + " triangles)";
        return m;
    }();
    return *mesh;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The machine may be shared: processor time (all threads of the process)
// says how much work a phase took whatever else runs.
double cpuSecondsSince(std::clock_t start)
{
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// threads: 0 all cores, 1 one core; literal: the transcription on one core.
Result run(unsigned threads, bool literalRun)
{
    Tri::CTriMesh& mesh = model();
    const GeoFeatures::Corners corners = GeoFeatures::CornersOf(mesh);
    const std::vector<Vector3> normals = GeoFeatures::NormalsOf(mesh);
    Result r;
    auto start = std::chrono::steady_clock::now();
    std::clock_t cpu = std::clock();
    GeoFeatures::DistanceMatrix l;
    {
        CGeodesicDist geodesics(&mesh);
        geodesics.SetAlgorithmType(1);
        geodesics.SetThreadCount(literalRun ? 1 : threads);
        geodesics.Init();
        geodesics.BuildGeoDistMatrix(l);
    }
    r.phases.matrix = secondsSince(start);
    r.phases.matrixCpu = cpuSecondsSince(cpu);

    start = std::chrono::steady_clock::now();
    cpu = std::clock();
    r.agd = literalRun ? literal::averageGeodesicDistances(l, corners)
                       : GeoFeatures::TriangleAverages(GeoFeatures::VertexAverageDistances(l, threads), corners);
    r.phases.agd = secondsSince(start);
    r.phases.agdCpu = cpuSecondsSince(cpu);

    start = std::chrono::steady_clock::now();
    cpu = std::clock();
    if (literalRun)
        r.sc = literal::shapeContext(l, corners, normals, 5, 6);
    else
        GeoFeatures::ShapeContextRows(l, corners, normals, 5, 6, r.sc, threads);
    r.phases.sc = secondsSince(start);
    r.phases.scCpu = cpuSecondsSince(cpu);
    return r;
}

void record(benchmark::State& state, const std::string& name, unsigned threads, bool literalRun)
{
    for (auto _ : state) {
        Result r = run(threads, literalRun);
        state.counters["matrix_s"] = r.phases.matrix;
        state.counters["agd_s"] = r.phases.agd;
        state.counters["sc_s"] = r.phases.sc;
        g_results[name] = std::move(r);
    }
}

void BM_AGDAndSC_AllCores(benchmark::State& state)
{
    record(state, "all cores", 0, false);
}
void BM_AGDAndSC_OneCore(benchmark::State& state)
{
    record(state, "one core", 1, false);
}
void BM_AGDAndSC_Literal(benchmark::State& state)
{
    record(state, "literal", 1, true);
}

}  // namespace

BENCHMARK(BM_AGDAndSC_AllCores)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_AGDAndSC_OneCore)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_AGDAndSC_Literal)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nStandard AGD and SC of %s, %u cores:\n", g_model.c_str(), std::thread::hardware_concurrency());
    for (const char* name : {"all cores", "one core", "literal"}) {
        const auto found = g_results.find(name);
        if (found == g_results.end())
            continue;
        const Phases& p = found->second.phases;
        std::printf("  %-10s wall: matrix %7.2f s, agd %6.2f s, sc %7.2f s, total %7.2f s;"
                    " processor: %7.2f + %6.2f + %7.2f = %7.2f s\n",
                    name, p.matrix, p.agd, p.sc, p.total(), p.matrixCpu, p.agdCpu, p.scCpu, p.totalCpu());
    }
    const auto all = g_results.find("all cores"), one = g_results.find("one core"), lit = g_results.find("literal");
    if (all != g_results.end() && one != g_results.end())
        std::printf("Speed-up over one core: %.2fx wall (target 1.8x on 2 cores), processor time all cores / one "
                    "core %.2f; same values: %s\n",
                    one->second.phases.total() / all->second.phases.total(),
                    all->second.phases.totalCpu() / one->second.phases.totalCpu(),
                    all->second.agd == one->second.agd && all->second.sc == one->second.sc ? "yes" : "NO");
    if (all != g_results.end() && lit != g_results.end()) {
        std::size_t differentRows = 0;
        for (std::size_t i = 0; i < all->second.sc.size() && i < lit->second.sc.size(); ++i)
            differentRows += all->second.sc[i] != lit->second.sc[i];
        float agdDiff = 0;
        for (std::size_t i = 0; i < all->second.agd.size() && i < lit->second.agd.size(); ++i)
            agdDiff = std::max(agdDiff, std::abs(all->second.agd[i] - lit->second.agd[i]) /
                                            std::max(1e-30f, std::abs(lit->second.agd[i])));
        std::printf("Literal single-core transcription / all cores: %.2fx wall (target 5x), %.2fx processor time; "
                    "matrix %.2fx, agd %.2fx, sc %.2fx wall; SC rows differing: %zu, largest relative AGD "
                    "difference %.2g\n",
                    lit->second.phases.total() / all->second.phases.total(),
                    lit->second.phases.totalCpu() / all->second.phases.totalCpu(),
                    lit->second.phases.matrix / all->second.phases.matrix,
                    lit->second.phases.agd / all->second.phases.agd, lit->second.phases.sc / all->second.phases.sc,
                    differentRows, static_cast<double>(agdDiff));
    }
    return 0;
}
