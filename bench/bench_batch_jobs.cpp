// plexo-batch --jobs 2 against a sequential run of the same program, side
// by side in one run: eight sample models (bunny00, armadillo, man, camel,
// fandisk, bull, dino, cow: 75k down to 6k faces; generated surfaces when the
// sample data is missing) over-segmented into 30 patches with their
// conformal factor and up-right values, in a fresh copy of the models per
// run. Prints sequential / parallel (target: at least 1.8 on two free cores;
// on cores shared with other work the parallel run gains only the share the
// scheduler gives it).

#include "RippledSphereOff.h"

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

const std::vector<std::string> kModels = {"bunny00", "armadillo", "man", "camel", "fandisk", "bull", "dino", "cow"};
const std::string kSteps = ": overseg --patches=30 : calc-std-feature --cg --ur";
std::map<std::string, double> g_seconds;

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
            WriteRippledSphereOff((folder / name).string(), 190 - 20 * static_cast<int>(i), static_cast<int>(i));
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
