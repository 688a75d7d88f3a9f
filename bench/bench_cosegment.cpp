// Co-segmentation of generated families with known parts (tools/make-family),
// through the workbench's own commands:
//
//   BM_FamilyPipeline/goblets, /quadrupeds   8 models each (about 5000
//       triangles): load, over-segmentation into 30 patches, Co-Segment with
//       AGD and CG computed in the program (plus LPS); prints the labelling
//       accuracy after one matching of labels for the whole set and the mean
//       Rand index error against the ground truth, and the time per model.
//       Targets: accuracy >= 0.9, Rand index error <= 0.1 on each family.
//   BM_CoSegmentScale   50 goblets of about 10000 triangles, co-segmented
//       after their features (over-segmentation and AGD/CG value files made
//       first, untimed; Co-Segment reads the files). Target: under a minute
//       on 2 cores; the memory of the clustering grows with the patch
//       groups, not the triangles.
//
// No peer program does this task; the figures are printed against the
// targets. The families are written into the data folder on first use.

#include "coseg/CoSeg.h"
#include "geometry/TriMesh.h"
#include "numerics/ParallelBlocks.h"
#include "overseg/OverSeg.h"
#include "workbench/CoSegmentCommand.h"
#include "workbench/Workbench.h"

#include "ShapeFamily.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#ifndef PLEXO_BENCH_DATA_DIR
#define PLEXO_BENCH_DATA_DIR "."
#endif

namespace {

constexpr int kPatches = 30;

// ---------------------------------------------------------------------------
// LOCAL SCORE HELPER: stands in for the scores of the `evaluate` command
// until that command exists; then these two functions go and the benchmark
// asks `evaluate` instead. Both weigh triangles by area.
//
// Accuracy: the share of the set's area whose label equals the ground truth
// under the best one-to-one matching of labels, one matching for the whole
// set (every matching tried: fine for the handful of parts here).
// Rand index error: per model, the chance that two points drawn by area are
// grouped together by one segmentation and apart by the other
// (1 - Rand index), averaged over the models.
struct SetScores {
    double accuracy = 0.0;
    double randError = 0.0;
};

SetScores scoreSet(const std::vector<const Tri::CTriMesh*>& meshes, const std::vector<std::vector<int>>& truth)
{
    int parts = 0, truthParts = 0;
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        for (int t = 0; t < meshes[m]->m_nTriangles; ++t)
            parts = std::max(parts, meshes[m]->m_pTriangles[t].m_label + 1);
        truthParts = std::max(truthParts, 1 + *std::max_element(truth[m].begin(), truth[m].end()));
    }
    std::vector<std::vector<double>> overlap(parts, std::vector<double>(truthParts, 0.0));
    double total = 0.0, randError = 0.0;
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        std::vector<std::vector<double>> own(parts, std::vector<double>(truthParts, 0.0));
        double area = 0.0;
        for (int t = 0; t < meshes[m]->m_nTriangles; ++t) {
            const double a = meshes[m]->m_pTriangles[t].m_area;
            own[meshes[m]->m_pTriangles[t].m_label][truth[m][t]] += a;
            area += a;
        }
        double rows = 0.0, columns = 0.0, cells = 0.0;
        for (int p = 0; p < parts; ++p) {
            double row = 0.0;
            for (int q = 0; q < truthParts; ++q) {
                row += own[p][q];
                cells += own[p][q] * own[p][q];
                overlap[p][q] += own[p][q];
            }
            rows += row * row;
        }
        for (int q = 0; q < truthParts; ++q) {
            double column = 0.0;
            for (int p = 0; p < parts; ++p)
                column += own[p][q];
            columns += column * column;
        }
        randError += (rows + columns - 2.0 * cells) / (area * area);
        total += area;
    }
    std::vector<int> match(static_cast<std::size_t>(std::max(parts, truthParts)));
    std::iota(match.begin(), match.end(), 0);
    double best = 0.0;
    do {
        double agreeing = 0.0;
        for (int p = 0; p < parts; ++p)
            if (match[p] < truthParts)
                agreeing += overlap[p][match[p]];
        best = std::max(best, agreeing);
    } while (std::next_permutation(match.begin(), match.end()));
    return {best / total, randError / static_cast<double>(meshes.size())};
}
// END OF THE LOCAL SCORE HELPER
// ---------------------------------------------------------------------------

struct FamilyOnDisk {
    std::vector<std::string> models;  // .off paths
    std::vector<std::vector<int>> truth;
};

FamilyOnDisk writeFamily(family::Family kind, int count, int triangles, const std::string& folderName)
{
    const std::filesystem::path folder = std::filesystem::path(PLEXO_BENCH_DATA_DIR) / "cosegment" / folderName;
    std::filesystem::create_directories(folder);
    family::FamilyOptions options;
    options.family = kind;
    options.count = count;
    options.triangles = triangles;
    FamilyOnDisk out;
    for (const family::FamilyModel& model : family::MakeFamily(options)) {
        std::string error;
        if (!family::WriteFamilyModel(model, folder.string(), error))
            std::fprintf(stderr, "%s\n", error.c_str());
        out.models.push_back((folder / (model.name + ".off")).string());
        out.truth.push_back(model.mesh.labels);
    }
    return out;
}

// Loads the models and over-segments each as OverSeg then Load Patch would.
bool loadWithPatches(Workbench& wb, const FamilyOnDisk& family)
{
    for (const std::string& path : family.models) {
        if (!wb.m_modelList.AddTriMesh(path.c_str(), kFormatOff))
            return false;
        auto* mesh = static_cast<Tri::CTriMesh*>(wb.m_modelList.GetCurrentModel());
        COverSeg overseg(mesh);
        overseg.setBoundaryOption(0);  // the panel's first item, "Concave&Convex"
        int count = kPatches;
        std::vector<int> labels;
        overseg.compute(count, labels);
        for (int t = 0; t < mesh->m_nTriangles; ++t)
            mesh->m_pTriangles[t].m_label = labels[t];
        mesh->m_nPatches = count;
    }
    return true;
}

std::vector<const Tri::CTriMesh*> meshesOf(Workbench& wb)
{
    std::vector<const Tri::CTriMesh*> meshes;
    for (int i = 0; i < wb.m_modelList.GetModelNum(); ++i)
        meshes.push_back(static_cast<const Tri::CTriMesh*>(wb.m_modelList.GetModel(i)));
    return meshes;
}

struct Outcome {
    SetScores scores;
    double secondsPerModel = 0.0;
    double seconds = 0.0;
    int triangles = 0;
    bool ok = false;
};
std::map<std::string, Outcome> g_outcomes;

CoSegmentOptions agdAndCg(int parts)
{
    CoSegmentOptions options;
    options.parts = parts;
    options.sdf = false;
    options.gcurv = false;
    return options;
}

void BM_FamilyPipeline(benchmark::State& state, family::Family kind)
{
    const FamilyOnDisk onDisk = writeFamily(kind, 8, 5000, family::FamilyText(kind));
    const int parts = static_cast<int>(family::PartNames(kind).size());
    Outcome outcome;
    for (auto _ : state) {
        Workbench wb;
        const auto start = std::chrono::steady_clock::now();
        outcome.ok = loadWithPatches(wb, onDisk) && cmdCoSegment(wb, agdAndCg(parts)).ok;
        outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (outcome.ok)
            outcome.scores = scoreSet(meshesOf(wb), onDisk.truth);
    }
    outcome.secondsPerModel = outcome.seconds / static_cast<double>(onDisk.models.size());
    state.counters["accuracy"] = outcome.scores.accuracy;
    state.counters["rand_error"] = outcome.scores.randError;
    state.counters["s_per_model"] = outcome.secondsPerModel;
    g_outcomes[family::FamilyText(kind)] = outcome;
}
BENCHMARK_CAPTURE(BM_FamilyPipeline, goblets, family::Family::Goblets)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_FamilyPipeline, quadrupeds, family::Family::Quadrupeds)->Iterations(1)->Unit(benchmark::kSecond);

void BM_CoSegmentScale(benchmark::State& state)
{
    const FamilyOnDisk onDisk = writeFamily(family::Family::Goblets, 50, 10000, "scale");
    Workbench wb;
    Outcome outcome;
    // The features first (untimed): value files beside the models.
    if (!loadWithPatches(wb, onDisk)) {
        state.SkipWithError("a model did not load");
        return;
    }
    for (int i = 0; i < wb.m_modelList.GetModelNum(); ++i) {
        auto* mesh = static_cast<Tri::CTriMesh*>(wb.m_modelList.GetModel(i));
        outcome.triangles += mesh->m_nTriangles;
        const std::string base = onDisk.models[i].substr(0, onDisk.models[i].size() - 4);
        std::vector<float> agd, cg;
        if (!std::filesystem::exists(base + ".agd.txt"))
            wb.m_coSeg->calcFeatureAGD(mesh, agd);  // writes base.agd.txt itself
        if (!std::filesystem::exists(base + ".cg.txt") && wb.m_coSeg->calcFeatureCG(mesh, cg))
            CCoSeg::saveFeatureValues(cg, base + ".cg.txt");
    }
    CoSegmentOptions options = agdAndCg(3);
    options.valueFiles = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        outcome.ok = cmdCoSegment(wb, options).ok;
        outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (outcome.ok)
        outcome.scores = scoreSet(meshesOf(wb), onDisk.truth);
    state.counters["models"] = static_cast<double>(onDisk.models.size());
    state.counters["triangles"] = outcome.triangles;
    state.counters["accuracy"] = outcome.scores.accuracy;
    g_outcomes["scale"] = outcome;
}
BENCHMARK(BM_CoSegmentScale)->Iterations(1)->Unit(benchmark::kSecond);

const char* verdict(bool met)
{
    return met ? "met" : "NOT met";
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nCo-segmentation with AGD and CG computed in the program (plus LPS), %u threads:\n",
                Parallel::ThreadCount(0));
    bool failed = false;
    for (const char* name : {"goblets", "quadrupeds"}) {
        const auto found = g_outcomes.find(name);
        if (found == g_outcomes.end())
            continue;
        const Outcome& o = found->second;
        failed = failed || !o.ok;
        std::printf("  %-10s accuracy %.3f (target >= 0.9: %s), Rand index error %.3f (target <= 0.1: %s), "
                    "%.2f s per model (load, over-segmentation, features, co-segmentation)\n",
                    name, o.scores.accuracy, verdict(o.scores.accuracy >= 0.9), o.scores.randError,
                    verdict(o.scores.randError <= 0.1), o.secondsPerModel);
    }
    const auto scale = g_outcomes.find("scale");
    if (scale != g_outcomes.end()) {
        const Outcome& o = scale->second;
        failed = failed || !o.ok;
        std::printf("  scale      50 models, %d triangles in all: co-segmented in %.1f s (target < 60 s: %s), "
                    "accuracy %.3f\n",
                    o.triangles, o.seconds, verdict(o.seconds < 60.0), o.scores.accuracy);
    }
    // The targets are reported, not enforced: a run fails only when the
    // pipeline itself failed.
    return failed ? 1 : 0;
}
