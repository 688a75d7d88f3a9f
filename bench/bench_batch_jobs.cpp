// plexo-batch --jobs 2 against a sequential run of the same program, side
// by side in one run: eight sample models (cow, bull, camel, elephant, dino,
// man, fandisk, triceratops: 5k to 35k faces; generated surfaces when the
// sample data is missing) over-segmented into 30 patches with their
// conformal factor and up-right values, in a fresh copy of the models per
// run. Prints sequential / parallel (target: at least 1.8 on two free cores).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kModels = {"cow", "bull", "camel", "elephant", "dino", "man", "fandisk", "triceratops"};
const std::string kSteps = ": overseg --patches=30 : calc-std-feature --cg --ur";
std::map<std::string, double> g_seconds;

// A rippled sphere of 2 n (n - 1) faces (different ripples per k).
void writeSurface(const std::string& path, int n, int k)
{
    const int rings = n, segs = 2 * n;
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f, "OFF\n%d %d 0\n0 0 1\n", (rings - 1) * segs + 2, 2 * segs * (rings - 1));
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segs; ++s) {
            const double th = M_PI * r / rings, ph = 2 * M_PI * s / segs;
            const double rad = 1.0 + 0.1 * std::sin((3 + k) * th) * std::cos(5 * ph);
            std::fprintf(f, "%f %f %f\n", rad * std::sin(th) * std::cos(ph), rad * std::sin(th) * std::sin(ph),
                         rad * std::cos(th));
        }
    std::fprintf(f, "0 0 -1\n");
    auto at = [&](int r, int s) { return 1 + (r - 1) * segs + (s % segs); };
    for (int s = 0; s < segs; ++s)
        std::fprintf(f, "3 0 %d %d\n", at(1, s), at(1, s + 1));
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segs; ++s) {
            std::fprintf(f, "3 %d %d %d\n", at(r, s), at(r + 1, s), at(r + 1, s + 1));
            std::fprintf(f, "3 %d %d %d\n", at(r, s), at(r + 1, s + 1), at(r, s + 1));
        }
    for (int s = 0; s < segs; ++s)
        std::fprintf(f, "3 %d %d %d\n", (rings - 1) * segs + 1, at(rings - 1, s + 1), at(rings - 1, s));
    std::fclose(f);
}

// A fresh folder with the eight models; returns their file names.
std::vector<std::string> freshModels(const fs::path& folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kModels.size(); ++i) {
        const fs::path sample = fs::path(PLEXO_BENCH_DATA_DIR) / "meshes" / (kModels[i] + ".off");
        const std::string name = kModels[i] + ".off";
        if (fs::exists(sample))
            fs::copy_file(sample, folder / name);
        else
            writeSurface((folder / name).string(), 60 + 10 * static_cast<int>(i), static_cast<int>(i));
        names.push_back(name);
    }
    return names;
}

void BM_Batch(benchmark::State& state, const std::string& jobs)
{
    const fs::path folder = fs::temp_directory_path() / "plexo-bench-jobs";
    for (auto _ : state) {
        state.PauseTiming();
        std::string list;
        for (const std::string& name : freshModels(folder))
            list += " " + name;
        const std::string command = "cd '" + folder.string() + "' && '" PLEXO_BATCH_EXE "' " + jobs +
                                    " open-tri-mesh" + list + " " + kSteps + " > /dev/null 2>&1";
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("plexo-batch failed");
    }
    fs::remove_all(folder);
}

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                g_seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Sequential", BM_Batch, std::string())
        ->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::RegisterBenchmark("Jobs2", BM_Batch, std::string("--jobs 2"))
        ->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double sequential = g_seconds["Sequential"], parallel = g_seconds["Jobs2"];
    if (sequential > 0 && parallel > 0)
        std::printf("\nplexo-batch on eight models, sequential / --jobs 2: %.2f (target >= 1.8; %u cores)\n",
                    sequential / parallel, std::thread::hardware_concurrency());
    return 0;
}
