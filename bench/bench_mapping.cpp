// Result mapping of a segmentation of a >= 10k-triangle model onto its
// original of >= 1M triangles: the model bunny00 (75k triangles, from the
// sample data) over-segmented into 20 parts, and as original the same model
// split 1-to-4 at edge midpoints until it has at least 1M triangles (every
// source triangle becomes 16 original triangles), written once as OFF.
//
// Printed: the original's load, then the mapping step by step (sampling,
// kd-tree builds, queries on one thread and on every core in alternating
// rounds, vote, smoothing, tiny parts), and the same 21-nearest queries
// through ANN (CKdTree, which can only run on one thread at a time).
// Goals: queries on 2 cores >= 1.8 x faster than on one, with the same
// matches; every other step together < 1/3 of the query time.

#include "coseg/ResultMapper.h"
#include "coseg/SampleMatcher.h"
#include "geometry/TriMesh.h"
#include "numerics/KdTree.h"
#include "overseg/OverSeg.h"

#include "BigMesh.h"
#include "RunTimesReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kParts = 20;
const int kAllCores = CSampleMatcher::threadCountFor(0);

// Keeps the engine's console lines (load summaries, mapping steps) out of
// the benchmark's report while alive.
class QuietStdout {
public:
    QuietStdout()
    {
        std::fflush(stdout);
        m_saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            close(null);
        }
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        if (m_saved >= 0) {
            dup2(m_saved, 1);
            close(m_saved);
        }
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int m_saved = -1;
};

// The source model and its original, written once into the data folder.
struct MeshFiles {
    std::string source, original;
};

const MeshFiles& meshFiles()
{
    static const MeshFiles files = [] {
        const std::filesystem::path data = PLEXO_BENCH_DATA_DIR;
        std::filesystem::create_directories(data);
        MeshFiles made;
        benchmesh::Mesh mesh;
        if (benchmesh::readSample((data / "meshes" / "bunny00.off").string(), mesh)) {
            made.source = (data / "meshes" / "bunny00.off").string();
            made.original = (data / "bunny00-original.off").string();
        } else {
            std::fprintf(stderr, "sample meshes not found in %s: using a generated torus\n", data.string().c_str());
            mesh = benchmesh::makeTorus(160, 80);  // 25600 triangles
            made.source = (data / "torus-source.off").string();
            made.original = (data / "torus-original.off").string();
            if (!std::filesystem::exists(made.source))
                benchmesh::writeOff(made.source, mesh);
        }
        if (!std::filesystem::exists(made.original)) {
            while (static_cast<int>(mesh.triangles.size()) < benchmesh::kMinTriangles)
                benchmesh::splitOnceAtMidpoints(mesh);
            benchmesh::writeOff(made.original, mesh);
        }
        return made;
    }();
    return files;
}

// Times of the query runs side by side, one entry per round.
struct QueryRounds {
    std::vector<double> oneMs, allMs, oneCpuMs, allCpuMs, ratios;
    bool sameMatches = true;
};

// Everything the step benchmarks work on, made once.
struct Scene {
    Tri::CTriMesh source, original;
    std::vector<float> labels;
    std::unique_ptr<CResultMapper> mapper;
    std::vector<Vector3> centroids, samples;
    std::unique_ptr<CSampleMatcher> matcher;
    std::vector<int> matches;          // from the last query run on every core
    QueryRounds queryRounds;
    std::vector<float> voted, smoothed;
};

Scene& scene()
{
    static std::unique_ptr<Scene> s = [] {
        auto made = std::make_unique<Scene>();
        QuietStdout quiet;
        made->source.LoadModel(meshFiles().source.c_str(), kFormatOff);
        made->original.LoadModel(meshFiles().original.c_str(), kFormatOff);
        COverSeg overSeg(&made->source);
        int parts = kParts;
        std::vector<int> labels;
        overSeg.compute(parts, labels);
        made->labels.assign(labels.begin(), labels.end());
        made->mapper = std::make_unique<CResultMapper>(made->original, made->source);
        made->mapper->setSourceLabels(made->labels);
        made->centroids = made->mapper->sourceCentroids();
        made->samples = made->mapper->sampleOriginal();
        made->matcher = std::make_unique<CSampleMatcher>(made->centroids, made->samples);
        made->matcher->match(made->matches);
        made->voted = made->mapper->voteLabels(made->matches);
        made->smoothed = made->voted;
        made->mapper->smoothLabels(made->smoothed);
        return made;
    }();
    return *s;
}

void BM_LoadOriginal(benchmark::State& state)
{
    const std::string& path = meshFiles().original;
    int triangles = 0;
    for (auto _ : state) {
        Tri::CTriMesh mesh;
        bool ok = false;
        {
            QuietStdout quiet;
            ok = mesh.LoadModel(path.c_str(), kFormatOff);
        }
        if (!ok) {
            state.SkipWithError("load failed");
            return;
        }
        triangles = mesh.m_nTriangles;
    }
    state.counters["triangles"] = triangles;
}

void BM_Sampling(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.mapper->sampleOriginal().data());
    state.counters["samples"] = static_cast<double>(s.samples.size());
}

void BM_TreeBuilds(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        const CSampleMatcher matcher(s.centroids, s.samples);
        benchmark::DoNotOptimize(&matcher);
    }
    state.counters["points"] = static_cast<double>(s.centroids.size() + s.samples.size());
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The queries on one thread and on every core, one after the other in each
// round (which goes first alternates), so that load from elsewhere on a
// shared machine falls on both alike; the speed-up is the median of the
// rounds' ratios. Process CPU time shows whether the threads did more work
// than the one thread did, or only got less of the machine.
void BM_QueriesSideBySide(benchmark::State& state)
{
    Scene& s = scene();
    QueryRounds& rounds = s.queryRounds;
    rounds = QueryRounds{};
    for (auto _ : state) {
        double wall[2] = {0, 0}, cpu[2] = {0, 0};  // [0]: one thread, [1]: every core
        std::vector<int> found[2];
        const bool oneFirst = rounds.ratios.size() % 2 == 0;
        for (int run = 0; run < 2; ++run) {
            const int which = (run == 0) == oneFirst ? 0 : 1;
            const double cpuStart = processCpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            s.matcher->match(found[which], which == 0 ? 1 : kAllCores);
            wall[which] = secondsSince(start);
            cpu[which] = processCpuSeconds() - cpuStart;
        }
        rounds.sameMatches = rounds.sameMatches && found[0] == found[1];
        s.matches = std::move(found[1]);
        rounds.oneMs.push_back(1e3 * wall[0]);
        rounds.allMs.push_back(1e3 * wall[1]);
        rounds.oneCpuMs.push_back(1e3 * cpu[0]);
        rounds.allCpuMs.push_back(1e3 * cpu[1]);
        rounds.ratios.push_back(wall[0] / wall[1]);
        state.SetIterationTime(wall[0] + wall[1]);
    }
    state.counters["speed-up"] = median(rounds.ratios);
    state.counters["fallbacks"] = s.matcher->fallbackCount();
}

// The peer: the same candidate queries through ANN, on the one thread ANN
// allows (its search state is process-wide).
void BM_QueriesAnn(benchmark::State& state)
{
    Scene& s = scene();
    std::vector<Vector3> joined = s.centroids;
    joined.insert(joined.end(), s.samples.begin(), s.samples.end());
    const CKdTree ann(joined);
    std::vector<int> found;
    for (auto _ : state)
        for (const Vector3& sample : s.samples) {
            ann.Search(sample, CSampleMatcher::kCandidates, found);
            benchmark::DoNotOptimize(found.data());
        }
}

void BM_Vote(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.mapper->voteLabels(s.matches).data());
}

void BM_Smoothing(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<float> labels = s.voted;
        state.ResumeTiming();
        s.mapper->smoothLabels(labels);
    }
}

void BM_TinyParts(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<float> labels = s.smoothed;
        {
            QuietStdout quiet;
            state.ResumeTiming();
            s.mapper->removeTinyParts(labels);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

BENCHMARK(BM_LoadOriginal)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2)->UseRealTime();
BENCHMARK(BM_Sampling)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TreeBuilds)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
// An even number of rounds: each order (one thread first, every core first)
// runs as often.
BENCHMARK(BM_QueriesSideBySide)->Unit(benchmark::kMillisecond)->Iterations(4)->UseManualTime();
BENCHMARK(BM_QueriesAnn)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Vote)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Smoothing)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_TinyParts)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

class StepReporter : public RunTimesReporter {
public:
    // Times by name with its run settings cut off ("BM_Vote").
    StepReporter()
        : RunTimesReporter([](const std::string& name) { return name.substr(0, name.find("/iterations")); })
    {
    }
    double ms(const std::string& name) const
    {
        const auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : it->second;
    }
    void PrintSummary() const
    {
        const Scene& s = scene();
        const QueryRounds& q = s.queryRounds;
        const double one = median(q.oneMs), all = median(q.allMs);
        const double rest = ms("BM_Sampling") + ms("BM_TreeBuilds") + ms("BM_Vote") + ms("BM_Smoothing") +
                            ms("BM_TinyParts");
        std::printf("\nsource %s: %d triangles; original %s: %d triangles, %zu samples\n", meshFiles().source.c_str(),
                    s.source.m_nTriangles, meshFiles().original.c_str(), s.original.m_nTriangles, s.samples.size());
        std::printf("load original %.0f ms | sampling %.0f | kd-tree builds %.0f | queries %.0f (1 thread), %.0f (%d "
                    "threads) | vote %.0f | smoothing %.0f | tiny parts %.0f ms\n",
                    ms("BM_LoadOriginal"), ms("BM_Sampling"), ms("BM_TreeBuilds"), one, all, kAllCores, ms("BM_Vote"),
                    ms("BM_Smoothing"), ms("BM_TinyParts"));
        if (all > 0) {
            const auto [low, high] = std::minmax_element(q.ratios.begin(), q.ratios.end());
            std::printf("queries 1 thread / %d threads = %.2f wall, median of %zu rounds side by side (%.2f ... %.2f; "
                        "goal >= 1.8 on 2 cores); process CPU %d threads / 1 thread = %.2f; same matches: %s\n",
                        kAllCores, median(q.ratios), q.ratios.size(), *low, *high, kAllCores,
                        median(q.allCpuMs) / median(q.oneCpuMs), q.sameMatches ? "yes" : "NO");
            std::printf("other steps / queries on %d threads = %.2f wall (goal < 0.33)\n", kAllCores, rest / all);
        }
        if (one > 0)
            std::printf("ANN 21-nearest queries %.0f ms / ours on 1 thread %.0f ms = %.2f wall\n",
                        ms("BM_QueriesAnn"), one, ms("BM_QueriesAnn") / one);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    meshFiles();
    StepReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
