// Result mapping of a segmentation of a >= 10k-triangle model onto its
// original of >= 1M triangles: the model bunny00 (75k triangles, from the
// sample data) over-segmented into 20 parts, and as original the same model
// split 1-to-4 at edge midpoints until it has at least 1M triangles (every
// source triangle becomes 16 original triangles), written once as OFF.
//
// Printed: the original's load, then the mapping step by step (sampling,
// kd-tree builds, queries on one thread and on every core, vote, smoothing,
// tiny parts). The 21-nearest queries run side by side with the same
// queries through ANN (CKdTree, which can only run on one thread at a time).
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

#include <cstdio>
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

// Everything the step benchmarks work on, made once.
struct Scene {
    Tri::CTriMesh source, original;
    std::vector<float> labels;
    std::unique_ptr<CResultMapper> mapper;
    std::vector<Vector3> centroids, samples;
    std::unique_ptr<CSampleMatcher> matcher;
    std::vector<int> matches;          // from the last query run
    std::vector<int> singleThreaded;   // from the one-thread run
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

void BM_Queries(benchmark::State& state)
{
    Scene& s = scene();
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state)
        s.matcher->match(s.matches, threads);
    if (threads == 1)
        s.singleThreaded = s.matches;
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

const int kAllCores = CSampleMatcher::threadCountFor(0);

BENCHMARK(BM_LoadOriginal)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2)->UseRealTime();
BENCHMARK(BM_Sampling)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TreeBuilds)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Queries)->Arg(1)->Arg(kAllCores)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_QueriesAnn)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Vote)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Smoothing)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_TinyParts)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

class StepReporter : public RunTimesReporter {
public:
    // Times by name with its run settings cut off ("BM_Queries/1").
    StepReporter()
        : RunTimesReporter([](const std::string& name) { return name.substr(0, name.find("/iterations")); })
    {
    }
    double ms(const std::string& name) const
    {
        const auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : it->second;
    }
    // CPU time of the benchmark's own thread: on a machine shared with other
    // work, what one thread of the run had to do.
    double cpu(const std::string& name) const
    {
        const auto it = m_cpuTimes.find(name);
        return it == m_cpuTimes.end() ? 0.0 : it->second;
    }
    void PrintSummary() const
    {
        const Scene& s = scene();
        const double one = ms("BM_Queries/1"), all = ms("BM_Queries/" + std::to_string(kAllCores));
        const double rest = ms("BM_Sampling") + ms("BM_TreeBuilds") + ms("BM_Vote") + ms("BM_Smoothing") +
                            ms("BM_TinyParts");
        std::printf("\nsource %s: %d triangles; original %s: %d triangles, %zu samples\n", meshFiles().source.c_str(),
                    s.source.m_nTriangles, meshFiles().original.c_str(), s.original.m_nTriangles, s.samples.size());
        std::printf("load original %.0f ms | sampling %.0f | kd-tree builds %.0f | queries %.0f (1 thread), %.0f (%d "
                    "threads) | vote %.0f | smoothing %.0f | tiny parts %.0f ms\n",
                    ms("BM_LoadOriginal"), ms("BM_Sampling"), ms("BM_TreeBuilds"), one, all, kAllCores, ms("BM_Vote"),
                    ms("BM_Smoothing"), ms("BM_TinyParts"));
        const std::string allName = "BM_Queries/" + std::to_string(kAllCores);
        if (all > 0)
            std::printf("queries 1 thread / %d threads = %.2f wall (goal >= 1.8 on 2 idle cores), %.2f in the CPU time "
                        "of the calling thread; same matches: %s\n",
                        kAllCores, one / all, cpu("BM_Queries/1") / cpu(allName),
                        s.singleThreaded == s.matches ? "yes" : "NO");
        if (all > 0)
            std::printf("other steps / queries on %d threads = %.2f wall, %.2f CPU of the calling thread (goal < 0.33)\n",
                        kAllCores, rest / all,
                        (cpu("BM_Sampling") + cpu("BM_TreeBuilds") + cpu("BM_Vote") + cpu("BM_Smoothing") +
                         cpu("BM_TinyParts")) / cpu(allName));
        if (one > 0)
            std::printf("ANN 21-nearest queries %.0f ms / ours on 1 thread %.0f ms = %.2f wall, %.2f CPU\n",
                        ms("BM_QueriesAnn"), one, ms("BM_QueriesAnn") / one, cpu("BM_QueriesAnn") / cpu("BM_Queries/1"));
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
