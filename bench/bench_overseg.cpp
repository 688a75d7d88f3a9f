// Over-segmentation of a mesh of at least 1M triangles into 50 patches,
// with and without the small-patch refinement, side by side with loading
// that mesh (Tri::CTriMesh::LoadModel: read, adjacency, normals, areas) in
// the same run. Prints "over-segmentation / load = R" per variant; the goal
// is R <= 3.
//
// The mesh is a sample model (bench/fetch-sample-data.sh) split 1-to-4 at
// edge midpoints until it has at least 1M triangles, written once into the
// data folder; without the sample data a generated torus is used.

#include "geometry/TriMesh.h"
#include "io/AccessOff.h"
#include "io/MeshData.h"
#include "overseg/OverSeg.h"

#include "BigMesh.h"
#include "RunTimesReporter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#ifndef PLEXO_BENCH_DATA_DIR
#define PLEXO_BENCH_DATA_DIR "."
#endif

namespace {

constexpr int kPatches = 50;

using benchmesh::bigMeshPath;

// The loaded mesh the over-segmentation runs use (loaded once).
Tri::CTriMesh& loadedMesh()
{
    static std::unique_ptr<Tri::CTriMesh> mesh = [] {
        auto m = std::make_unique<Tri::CTriMesh>();
        m->LoadModel(bigMeshPath().c_str(), kFormatOff);
        return m;
    }();
    return *mesh;
}

void BM_Load(benchmark::State& state)
{
    int triangles = 0;
    for (auto _ : state) {
        Tri::CTriMesh mesh;
        if (!mesh.LoadModel(bigMeshPath().c_str(), kFormatOff)) {
            state.SkipWithError("load failed");
            return;
        }
        triangles = mesh.m_nTriangles;
        benchmark::DoNotOptimize(mesh.m_totalArea);
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void overSegment(benchmark::State& state, bool refine)
{
    Tri::CTriMesh& mesh = loadedMesh();
    if (!mesh.IsValid()) {
        state.SkipWithError("load failed");
        return;
    }
    int count = 0;
    for (auto _ : state) {
        COverSeg overSeg(&mesh);
        overSeg.setBoundaryOption(0);  // the panel's first item, "Concave&Convex"
        overSeg.setRefine(refine);
        count = kPatches;
        std::vector<int> labels;
        overSeg.compute(count, labels);
        benchmark::DoNotOptimize(labels.data());
    }
    state.counters["patches"] = count;
    state.counters["triangles"] = mesh.m_nTriangles;
}

void BM_OverSeg50(benchmark::State& state)
{
    overSegment(state, false);
}
BENCHMARK(BM_OverSeg50)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_OverSeg50Refined(benchmark::State& state)
{
    overSegment(state, true);
}
BENCHMARK(BM_OverSeg50Refined)->Unit(benchmark::kMillisecond)->MinTime(3.0);

class RatioReporter : public RunTimesReporter {
public:
    void PrintRatios() const
    {
        const auto load = m_times.find("BM_Load/min_time:3.000");
        if (load == m_times.end()) {
            std::printf("over-segmentation: no ratio (the load run failed)\n");
            return;
        }
        for (const char* name : {"BM_OverSeg50/min_time:3.000", "BM_OverSeg50Refined/min_time:3.000"}) {
            const auto run = m_times.find(name);
            if (run == m_times.end())
                continue;
            // CPU times too: on a busy machine the wall times of the two runs
            // suffer unequally.
            const double cpu = m_cpuTimes.at(name), loadCpu = m_cpuTimes.at(load->first);
            std::printf("%s on %s: over-segmentation %.1f ms / load %.1f ms = %.3f (goal <= 3); "
                        "CPU %.1f ms / %.1f ms = %.3f\n",
                        name, bigMeshPath().c_str(), run->second, load->second, run->second / load->second, cpu,
                        loadCpu, cpu / loadCpu);
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bigMeshPath();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
