// Load time of a big OFF mesh (at least 1M triangles): Tri::CTriMesh::
// LoadModel (read, full adjacency with ordered one-rings, bounding box,
// unify scale, normals, areas) side by side with OpenMesh reading the same
// file into its TriMesh_ArrayKernelT<> (read plus its half-edge connectivity).
//
// The mesh is a real model from the sample data (bench/fetch-sample-data.sh)
// split 1-to-4 at edge midpoints until it has at least 1M triangles; without
// the sample data a generated torus of that size is used. The file is
// written once into the data folder and reused.
//
// Both run in three repetitions, randomly interleaved, so a machine busy
// with other work slows both alike. Prints the ratio of the median times
// (ours / OpenMesh) at the end, in real and in CPU time; the goal is <= 1.

#include "geometry/TriMesh.h"
#include "io/AccessOff.h"
#include "io/MeshData.h"

#include "BigMesh.h"

#ifdef PLEXO_HAVE_OPENMESH
// OpenMesh's property vectors trip GCC's maybe-uninitialized analysis.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#endif

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#ifndef PLEXO_BENCH_DATA_DIR
#define PLEXO_BENCH_DATA_DIR "."
#endif

namespace {

using benchmesh::bigMeshPath;

void BM_PlexoLoadOff(benchmark::State& state)
{
    const std::string& path = bigMeshPath();
    int triangles = 0;
    for (auto _ : state) {
        Tri::CTriMesh mesh;
        if (!mesh.LoadModel(path.c_str(), kFormatOff)) {
            state.SkipWithError("load failed");
            return;
        }
        triangles = mesh.m_nTriangles;
        benchmark::DoNotOptimize(mesh.m_totalArea);
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_PlexoLoadOff)->Unit(benchmark::kMillisecond)->MinTime(2.0);

#ifdef PLEXO_HAVE_OPENMESH
void BM_OpenMeshReadOff(benchmark::State& state)
{
    const std::string& path = bigMeshPath();
    int triangles = 0;
    for (auto _ : state) {
        OpenMesh::TriMesh_ArrayKernelT<> mesh;
        if (!OpenMesh::IO::read_mesh(mesh, path)) {
            state.SkipWithError("read failed");
            return;
        }
        triangles = static_cast<int>(mesh.n_faces());
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_OpenMeshReadOff)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

// Console output plus the ratio of the two median times (or of the plain
// runs when there are no repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            Times& times = m_times[run.run_name.function_name];
            if (median || (run.run_type == Run::RT_Iteration && !times.median)) {
                times.real = run.GetAdjustedRealTime();
                times.cpu = run.GetAdjustedCPUTime();
                times.median = median;
            }
        }
    }
    void PrintRatio() const
    {
        const auto ours = m_times.find("BM_PlexoLoadOff");
        const auto peer = m_times.find("BM_OpenMeshReadOff");
        if (ours == m_times.end() || peer == m_times.end()) {
            std::printf("load OFF: no ratio (OpenMesh not built in, or a run failed)\n");
            return;
        }
        std::printf("load OFF %s: Plexo %.1f ms / OpenMesh %.1f ms = %.3f (CPU time: %.3f)\n",
                    bigMeshPath().c_str(), ours->second.real, peer->second.real,
                    ours->second.real / peer->second.real, ours->second.cpu / peer->second.cpu);
    }

private:
    struct Times {
        double real = 0.0;
        double cpu = 0.0;
        bool median = false;
    };
    std::map<std::string, Times> m_times;
};

}  // namespace

int main(int argc, char** argv)
{
    // Defaults that the command line can override (later flags win).
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=3";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, interleave});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    argc = count;
    argv = args.data();
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bigMeshPath();  // make the file before timing anything
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
