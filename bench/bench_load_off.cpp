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

constexpr int kMinTriangles = 1000000;

struct Mesh {
    std::vector<Vector3> positions;
    std::vector<std::array<int, 3>> triangles;
};

// One 1-to-4 split: every edge gets its midpoint (shared by both sides),
// every triangle becomes three corner triangles and the middle one.
void splitOnceAtMidpoints(Mesh& mesh)
{
    std::unordered_map<std::uint64_t, int> midpoints;
    midpoints.reserve(mesh.triangles.size() * 2);
    auto midpoint = [&](int a, int b) {
        const std::uint64_t key = (static_cast<std::uint64_t>(std::min(a, b)) << 32) |
                                  static_cast<std::uint32_t>(std::max(a, b));
        auto [it, added] = midpoints.try_emplace(key, static_cast<int>(mesh.positions.size()));
        if (added)
            mesh.positions.push_back((mesh.positions[a] + mesh.positions[b]) * 0.5f);
        return it->second;
    };
    std::vector<std::array<int, 3>> next;
    next.reserve(mesh.triangles.size() * 4);
    for (const auto& t : mesh.triangles) {
        const int ab = midpoint(t[0], t[1]), bc = midpoint(t[1], t[2]), ca = midpoint(t[2], t[0]);
        next.push_back({t[0], ab, ca});
        next.push_back({t[1], bc, ab});
        next.push_back({t[2], ca, bc});
        next.push_back({ab, bc, ca});
    }
    mesh.triangles.swap(next);
}

bool readSample(const std::string& path, Mesh& mesh)
{
    if (!std::filesystem::exists(path))
        return false;
    IO::CAccessOff reader;
    if (!reader.ReadMesh(path.c_str()))
        return false;
    for (const IO::CVertex& v : reader.m_meshData.m_vertices)
        mesh.positions.push_back(v.m_position);
    for (const IO::CTriangle& t : reader.m_meshData.m_triangles)
        mesh.triangles.push_back({t.m_vIdx[0], t.m_vIdx[1], t.m_vIdx[2]});
    return true;
}

// A closed torus of rings x segments x 2 triangles.
Mesh makeTorus(int rings, int segments)
{
    Mesh mesh;
    const float twoPi = 6.28318530718f;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const float u = twoPi * i / rings, v = twoPi * j / segments;
            const float r = 1.0f + 0.35f * std::cos(v);
            mesh.positions.push_back({r * std::cos(u), r * std::sin(u), 0.35f * std::sin(v)});
        }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const int a = i * segments + j, b = ((i + 1) % rings) * segments + j;
            const int c = ((i + 1) % rings) * segments + (j + 1) % segments;
            const int d = i * segments + (j + 1) % segments;
            mesh.triangles.push_back({a, b, c});
            mesh.triangles.push_back({a, c, d});
        }
    return mesh;
}

void writeOff(const std::string& path, const Mesh& mesh)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return;
    std::fprintf(file, "OFF\n%zu %zu 0\n", mesh.positions.size(), mesh.triangles.size());
    for (const Vector3& p : mesh.positions)
        std::fprintf(file, "%.7g %.7g %.7g\n", p.x, p.y, p.z);
    for (const auto& t : mesh.triangles)
        std::fprintf(file, "3 %d %d %d\n", t[0], t[1], t[2]);
    std::fclose(file);
}

// The big OFF file, made on first use.
const std::string& bigMeshPath()
{
    static const std::string path = [] {
        const std::filesystem::path data = PLEXO_BENCH_DATA_DIR;
        std::filesystem::create_directories(data);
        for (const char* name : {"elephant", "bunny00"}) {
            const std::string made = (data / (std::string(name) + "-split.off")).string();
            if (std::filesystem::exists(made))
                return made;
            Mesh mesh;
            if (!readSample((data / "meshes" / (std::string(name) + ".off")).string(), mesh))
                continue;
            while (static_cast<int>(mesh.triangles.size()) < kMinTriangles)
                splitOnceAtMidpoints(mesh);
            writeOff(made, mesh);
            return made;
        }
        const std::string made = (data / "torus-generated.off").string();
        if (!std::filesystem::exists(made)) {
            std::fprintf(stderr, "sample meshes not found in %s: using a generated torus\n",
                         data.string().c_str());
            writeOff(made, makeTorus(720, 720));
        }
        return made;
    }();
    return path;
}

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
