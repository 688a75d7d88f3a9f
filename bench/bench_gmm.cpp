// Fitting K = 3, 4, 5 Gaussians to 100k one-dimensional values drawn from a
// known mixture of K components: CGaussianMixture against scikit-learn's
// GaussianMixture (full covariance in one dimension) in the same run.
//
// Ours is timed as a whole fit (k-means start and EM) and as EM alone from
// the k-means start. scikit-learn (bench/gmm_sklearn.py, run through
// python3) starts from the same k-means parameters and fits twice: with
// exactly as many EM steps as ours kept, and with its own stop rule set to
// the tolerance that matches ours (a change of the mean log-likelihood below
// 0.0001 of its size). Prints per K the processor time per fit and per EM
// step of both (each on one thread),
// the ratio per step (goal >= 10) and the largest differences of the fitted
// means, variances and weights (goal <= 1e-3).

#include "numerics/GaussianMixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifndef PLEXO_BENCH_DATA_DIR
#define PLEXO_BENCH_DATA_DIR "."
#endif
#ifndef PLEXO_BENCH_SOURCE_DIR
#define PLEXO_BENCH_SOURCE_DIR "."
#endif

namespace {

constexpr int kValues = 100000;
constexpr int kFirstK = 3;
constexpr int kLastK = 5;

// K components with means spread over [0.1, 0.9], unequal weights, and
// widths that make neighbours overlap (EM then needs a few dozen steps).
std::vector<GaussComponent> sourceMixture(int k)
{
    std::vector<GaussComponent> source;
    float weights = 0.0f;
    for (int j = 0; j < k; ++j) {
        const float mean = 0.1f + 0.8f * static_cast<float>(j) / static_cast<float>(k - 1);
        const float sd = 0.06f + 0.02f * static_cast<float>(j % 3);
        source.push_back({mean, sd * sd, 1.0f + static_cast<float>(j % 2)});
        weights += source.back().weight;
    }
    for (GaussComponent& c : source)
        c.weight /= weights;
    return source;
}

const std::vector<float>& valuesFor(int k)
{
    static std::map<int, std::vector<float>> cache;
    std::vector<float>& values = cache[k];
    if (values.empty()) {
        const std::vector<GaussComponent> source = sourceMixture(k);
        std::vector<float> weights;
        for (const GaussComponent& c : source)
            weights.push_back(c.weight);
        std::mt19937 random(1000u + static_cast<unsigned>(k));
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        for (int i = 0; i < kValues; ++i) {
            const GaussComponent& c = source[static_cast<std::size_t>(pick(random))];
            values.push_back(
                static_cast<float>(std::normal_distribution<double>(c.mean, std::sqrt(c.variance))(random)));
        }
    }
    return values;
}

std::vector<GaussComponent> kMeansStart(int k)
{
    const std::vector<float>& values = valuesFor(k);
    CGaussianMixture mixture(k, values.data(), kValues);
    mixture.startFromKMeans();
    return mixture.components();
}

struct OurFit {
    double secondsPerFit = 0.0;    // k-means start and EM
    double secondsPerEm = 0.0;     // EM alone
    int stepsRun = 0;
    int stepsKept = 0;
    std::vector<GaussComponent> components;
};
std::map<int, OurFit> ourFits;

void BM_GmmFit(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    const std::vector<float>& values = valuesFor(k);
    for (auto _ : state) {
        CGaussianMixture mixture(k, values.data(), kValues);
        mixture.fit();
        ourFits[k].components = mixture.components();
        benchmark::DoNotOptimize(ourFits[k].components.data());
    }
}
BENCHMARK(BM_GmmFit)->DenseRange(kFirstK, kLastK)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GmmEm(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    const std::vector<float>& values = valuesFor(k);
    const std::vector<GaussComponent> start = kMeansStart(k);
    CGaussianMixture mixture(k, values.data(), kValues);
    for (auto _ : state) {
        mixture.fitFrom(start);
        benchmark::DoNotOptimize(mixture.components().data());
    }
    ourFits[k].stepsRun = mixture.stepsRun();
    ourFits[k].stepsKept = mixture.stepsKept();
    state.counters["em_steps"] = mixture.stepsRun();
}
BENCHMARK(BM_GmmEm)->DenseRange(kFirstK, kLastK)->Unit(benchmark::kMillisecond)->MinTime(2.0);

class TimeCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string name = run.benchmark_name();
            const int k = name[name.find('/') + 1] - '0';
            // Processor time: on a shared machine wall times suffer unequally.
            const double seconds = run.GetAdjustedCPUTime() / 1e3;  // reported in ms
            if (name.rfind("BM_GmmFit/", 0) == 0)
                ourFits[k].secondsPerFit = seconds;
            else if (name.rfind("BM_GmmEm/", 0) == 0)
                ourFits[k].secondsPerEm = seconds;
        }
    }
};

struct PeerFit {
    double seconds = 0.0;
    int iterations = 0;
    std::vector<std::array<double, 3>> components;  // mean, variance, weight
};

// Mean log-likelihood of the values under `mixture`, in double.
double meanLogLikelihood(const std::vector<float>& values, const std::vector<GaussComponent>& mixture)
{
    double sum = 0.0;
    for (float x : values) {
        double likelihood = 0.0;
        for (const GaussComponent& c : mixture)
            likelihood += c.weight * static_cast<double>(GaussianDensity(x, c.mean, c.variance));
        sum += std::log(std::max(likelihood, 1e-300));
    }
    return sum / static_cast<double>(values.size());
}

std::string python()
{
    // The system interpreter carries the Debian scikit-learn package.
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Runs the scikit-learn fits for K; false when python3 or scikit-learn fails.
bool runPeer(int k, std::map<std::string, PeerFit>& fits)
{
    const std::filesystem::path dir = std::filesystem::path(PLEXO_BENCH_DATA_DIR) / "gmm";
    std::filesystem::create_directories(dir);
    const std::string valuesPath = (dir / ("values_" + std::to_string(k) + ".f32")).string();
    const std::string startPath = (dir / ("start_" + std::to_string(k) + ".txt")).string();
    const std::string outPath = (dir / ("sklearn_" + std::to_string(k) + ".txt")).string();
    const std::vector<float>& values = valuesFor(k);
    {
        std::ofstream out(valuesPath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(values.data()),
                  static_cast<std::streamsize>(values.size() * sizeof(float)));
        std::ofstream start(startPath);
        start.precision(9);
        for (const GaussComponent& c : kMeansStart(k))
            start << c.mean << ' ' << c.variance << ' ' << c.weight << '\n';
    }
    const OurFit& ours = ourFits[k];
    const double tolerance = 1e-4 * std::fabs(meanLogLikelihood(values, ours.components));
    std::ostringstream command;
    // One thread, as ours: numpy's BLAS would otherwise add threads.
    command << "OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 " << python()
            << " '" PLEXO_BENCH_SOURCE_DIR "/gmm_sklearn.py' '" << valuesPath << "' '" << startPath << "' "
            << ours.stepsKept << ' ' << tolerance << " 3 > '" << outPath << "'";
    if (std::system(command.str().c_str()) != 0)
        return false;
    std::ifstream in(outPath);
    std::string word;
    PeerFit* current = nullptr;
    while (in >> word) {
        if (word == "component" && current) {
            std::array<double, 3> c{};
            in >> c[0] >> c[1] >> c[2];
            current->components.push_back(c);
        } else if (word == "same-steps" || word == "own-stop") {
            current = &fits[word];
            std::string seconds, iterations;
            in >> seconds >> iterations;
            current->seconds = std::stod(seconds.substr(seconds.find('=') + 1));
            current->iterations = std::stoi(iterations.substr(iterations.find('=') + 1));
        }
    }
    return fits.size() == 2 && fits["same-steps"].components.size() == static_cast<std::size_t>(k) &&
           fits["own-stop"].components.size() == static_cast<std::size_t>(k);
}

std::array<double, 3> largestDifferences(const std::vector<GaussComponent>& a,
                                         const std::vector<std::array<double, 3>>& b)
{
    std::array<double, 3> d{0.0, 0.0, 0.0};
    for (std::size_t j = 0; j < a.size() && j < b.size(); ++j) {
        d[0] = std::max(d[0], std::fabs(a[j].mean - b[j][0]));
        d[1] = std::max(d[1], std::fabs(a[j].variance - b[j][1]));
        d[2] = std::max(d[2], std::fabs(a[j].weight - b[j][2]));
    }
    return d;
}

bool compareWithPeer()
{
    bool ok = true;
    for (int k = kFirstK; k <= kLastK; ++k) {
        const OurFit& ours = ourFits[k];
        std::map<std::string, PeerFit> peer;
        if (!runPeer(k, peer)) {
            std::printf("K = %d: scikit-learn run failed (needs python3-sklearn)\n", k);
            ok = false;
            continue;
        }
        const double ourStep = ours.secondsPerEm / std::max(ours.stepsRun, 1);
        std::printf("K = %d, %d values (processor times): ours %.2f ms per fit (k-means start + %d EM steps, "
                    "%d kept), %.3f ms per EM step\n",
                    k, kValues, 1e3 * ours.secondsPerFit, ours.stepsRun, ours.stepsKept, 1e3 * ourStep);
        for (const char* kind : {"same-steps", "own-stop"}) {
            const PeerFit& fit = peer[kind];
            const double peerStep = fit.seconds / std::max(fit.iterations, 1);
            const std::array<double, 3> d = largestDifferences(ours.components, fit.components);
            std::printf("  scikit-learn %-10s %.2f ms per fit (%d EM steps), %.3f ms per EM step; "
                        "per step scikit-learn / ours = %.1f (goal >= 10); largest differences: "
                        "mean %.2g, variance %.2g, weight %.2g (goal <= 1e-3)\n",
                        kind, 1e3 * fit.seconds, fit.iterations, 1e3 * peerStep, peerStep / ourStep, d[0], d[1],
                        d[2]);
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TimeCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return compareWithPeer() ? 0 : 1;
}
