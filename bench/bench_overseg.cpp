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

constexpr int kMinTriangles = 1000000;
constexpr int kPatches = 50;

struct Mesh {
    std::vector<Vector3> positions;
    std::vector<std::array<int, 3>> triangles;
};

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
            std::fprintf(stderr, "sample meshes not found in %s: using a generated torus\n", data.string().c_str());
            writeOff(made, makeTorus(720, 720));
        }
        return made;
    }();
    return path;
}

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

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
                m_cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
    }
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

private:
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_cpuTimes;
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
