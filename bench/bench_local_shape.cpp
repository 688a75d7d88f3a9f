// Local-shape features against their literal and peer computations, side
// by side in one run:
//  1. Up-right distances on a real model of >= 10k vertices: the one
//     propagation seeded by every base vertex (calcFeatureUR) against the
//     literal computation, one single-source row per base vertex (form 1,
//     on all cores) and each vertex's minimum over the rows. The values are
//     checked equal.
//  2. The conformal factor on a model of >= 100k vertices (a sample mesh
//     split at edge midpoints): calcFeatureCG's assembly, UMFPACK
//     factorisation and solve, beside CHOLMOD analysing, factorising and
//     solving the same Laplacian with the same fixed vertex (negated, so
//     that it is positive definite), with the largest difference of the two
//     solutions.
// Meshes come from the sample data (bench/fetch-sample-data.sh); without it
// generated surfaces of the same sizes are used. Prints both ratios.

#include "BigMesh.h"
#include "coseg/CoSeg.h"
#include "coseg/ConformalFactor.h"
#include "geometry/TriMesh.h"
#include "numerics/DirectSolver.h"
#include "coseg/GeodesicDist.h"

#include <benchmark/benchmark.h>

#include <suitesparse/cholmod.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Returns null when LoadModel fails, and callers check for it.
std::unique_ptr<Tri::CTriMesh> load(const std::string& path)
{
    auto mesh = std::make_unique<Tri::CTriMesh>();
    return mesh->LoadModel(path.c_str(), 3) ? std::move(mesh) : nullptr;
}

// A sample mesh split 1-to-4 until it has at least `minVertices` vertices,
// written once into the data folder; a generated torus without samples.
std::string meshWithAtLeast(const std::vector<std::string>& names, int minVertices, std::string& label)
{
    // Created up front because split and generated meshes are written here.
    const std::filesystem::path data = PLEXO_BENCH_DATA_DIR;
    std::filesystem::create_directories(data);
    // Names come without an extension. Samples are looked up as <data>/meshes/<name>.off, and a
    // name that cannot be read is skipped.
    for (const std::string& name : names) {
        benchmesh::Mesh mesh;
        const std::string sample = (data / "meshes" / (name + ".off")).string();
        if (!benchmesh::readSample(sample, mesh))
            continue;
        int splits = 0;
        // Splits until the vertex count reaches minVertices, counting splits for the label.
        while (static_cast<int>(mesh.positions.size()) < minVertices) {
            benchmesh::splitOnceAtMidpoints(mesh);
            ++splits;
        }
        // A sample already big enough is used as it is, with no file written.
        if (splits == 0) {
            label = name;
            return sample;
        }
        // Named after the sample and the threshold in thousands, for example armadillo-100kv.off.
        // An existing file of that name is reused without being regenerated.
        const std::string made = (data / (name + "-" + std::to_string(minVertices / 1000) + "kv.off")).string();
        if (!std::filesystem::exists(made))
            benchmesh::writeOff(made, mesh);
        label = name + " split " + std::to_string(splits) + "x";
        return made;
    }
    // Torus side n = ceil(sqrt(minVertices)): 10000 gives 100 and 100000 gives 317 (sqrt is about
    // 316.2).
    const int n = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(minVertices))));
    const std::string made = (data / ("torus-" + std::to_string(n) + ".off")).string();
    if (!std::filesystem::exists(made))
        benchmesh::writeOff(made, benchmesh::makeTorus(n, n));
    label = "generated torus";
    return made;
}

double cpuSeconds(std::clock_t since)
{
    return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC;
}

// Wall-clock seconds of each phase, and processor seconds (all threads) as
// "<phase> cpu": on a shared machine the latter are the steadier figure.
std::map<std::string, double> g_seconds;
// Keys are "ur", "cg" and "cg values". main reads them for the summary lines.
std::map<std::string, std::string> g_notes;

// ---------------------------------------------------------------- up-right

struct UpRightData {
    std::unique_ptr<Tri::CTriMesh> mesh;
    std::string label;
    // Per-triangle values from the two methods. main compares them with exact vector equality.
    std::vector<float> fast, literal;
};
// While the mesh is null, every call retries the load and prints the message again.
UpRightData& upRight()
{
    static UpRightData data;
    if (!data.mesh) {
        data.mesh = load(meshWithAtLeast({"armadillo", "bunny00"}, 10000, data.label));
        if (!data.mesh)
            std::fprintf(stderr, "cannot load the up-right mesh\n");
    }
    return data;
}

// The CCoSeg object is built outside the timing. Axis 1 matches the literal computation below.
void BM_UpRight_OnePropagation(benchmark::State& state)
{
    UpRightData& d = upRight();
    if (!d.mesh) {
        state.SkipWithError("no mesh");
        return;
    }
    CCoSeg coSeg;
    for (auto _ : state) {
        d.fast.clear();
        const auto t0 = std::chrono::steady_clock::now();
        coSeg.calcFeatureUR(d.mesh.get(), 1, d.fast);
        g_seconds["ur fast"] = seconds(t0);
    }
    state.counters["vertices"] = d.mesh->m_nVertices;
}

// The literal computation: one propagation per base vertex, the minimum
// taken afterwards, then the same triangle means and normalisation.
void BM_UpRight_PerSourceLiteral(benchmark::State& state)
{
    UpRightData& d = upRight();
    if (!d.mesh) {
        state.SkipWithError("no mesh");
        return;
    }
    Tri::CTriMesh& mesh = *d.mesh;
    const int axis = 1;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The bounds start at plus and minus 100000 and become the extent of the chosen axis.
        float lo = 100000.0f, hi = -100000.0f;
        for (int v = 0; v < mesh.m_nVertices; ++v) {
            lo = std::min(lo, mesh.m_pVertices[v].m_position[axis]);
            hi = std::max(hi, mesh.m_pVertices[v].m_position[axis]);
        }
        // The base is every vertex within 5% of the extent above the lowest point. Example: for an
        // extent of [-1, 1], t = -1 + 2 * 0.05 = -0.9.
        const float t = lo + std::fabs(hi - lo) * 0.05f;
        std::vector<int> base;
        for (int v = 0; v < mesh.m_nVertices; ++v)
            if (mesh.m_pVertices[v].m_position[axis] <= t)
                base.push_back(v);
        CGeodesicDist gd(&mesh);
        gd.SetAlgorithmType(1);
        gd.Init();
        std::vector<std::vector<double>> rows;
        // One row of distances to every vertex per base vertex. This is the single-source-per-row
        // cost being compared.
        gd.BuildGeoDistMatrix(base, rows);
        // A vertex starts at the 100000 sentinel and takes the minimum over all rows. A row entry
        // of 1e10 or more counts as unreached and maps to the sentinel.
        std::vector<float> vertex(mesh.m_nVertices, 100000.0f);
        for (const auto& row : rows)
            for (int v = 0; v < mesh.m_nVertices; ++v)
                vertex[v] = std::min(vertex[v], row[v] < 1e10 ? static_cast<float>(row[v]) : 100000.0f);
        d.literal.clear();
        // A triangle's value is the mean of its three corners, or infinity when any corner stayed
        // at the sentinel.
        for (int f = 0; f < mesh.m_nTriangles; ++f) {
            const int* c = mesh.m_pTriangles[f].m_vIdx;
            const bool reached = vertex[c[0]] < 100000.0f && vertex[c[1]] < 100000.0f && vertex[c[2]] < 100000.0f;
            d.literal.push_back(reached ? (vertex[c[0]] + vertex[c[1]] + vertex[c[2]]) / 3.0f
                                        : std::numeric_limits<float>::infinity());
        }
        // The same normalisation is applied to both paths, so main can compare the values
        // directly.
        CCoSeg::normalizeMinMax(d.literal);
        g_seconds["ur literal"] = seconds(t0);
        state.counters["sources"] = static_cast<double>(base.size());
        g_notes["ur"] = d.label + ", " + std::to_string(mesh.m_nVertices) + " vertices, " +
                        std::to_string(base.size()) + " base vertices";
    }
}

// -------------------------------------------------------- conformal factor

struct ConformalData {
    std::unique_ptr<Tri::CTriMesh> mesh;
    std::string label;
    // Filled by BM_ConformalFactor_Plexo. An m_nRows of 0 tells the CHOLMOD benchmark that it has
    // not run.
    CSparseMatrix system;  // the fixed-vertex Laplacian
    // One byte per row, set to 1 for the rows of component representatives.
    std::vector<char> fixed;  // its rows phi_r = 0
    std::vector<double> rhs, phiUmfpack, phiCholmod;
};
// The fallback torus for 100000 vertices has side 317.
ConformalData& conformal()
{
    static ConformalData data;
    if (!data.mesh) {
        data.mesh = load(meshWithAtLeast({"armadillo", "bunny00", "elephant"}, 100000, data.label));
        if (!data.mesh)
            std::fprintf(stderr, "cannot load the conformal-factor mesh\n");
    }
    return data;
}

// Assembly, UMFPACK factorisation and solve are timed as separate phases. The whole feature is
// then timed again on its own.
void BM_ConformalFactor_Plexo(benchmark::State& state)
{
    ConformalData& d = conformal();
    if (!d.mesh) {
        state.SkipWithError("no mesh");
        return;
    }
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        CConformalFactor factor(d.mesh.get());
        d.rhs = factor.rightHandSide(factor.angleDefects());
        const CSparseMatrix laplacian = factor.cotangentMatrix();
        d.system = factor.fixedVertexSystem(laplacian, d.rhs);
        g_seconds["cg assembly"] = seconds(t0);
        // Marking the fixed rows falls outside every timed phase.
        d.fixed.assign(d.rhs.size(), 0);
        for (int r : factor.componentRepresentatives())
            d.fixed[r] = 1;

        t0 = std::chrono::steady_clock::now();
        std::clock_t c0 = std::clock();
        CDirectSolver solver(d.system);
        // On failure, d.system is already filled but no solution is written.
        if (!solver.factorize()) {
            state.SkipWithError("factorisation failed");
            return;
        }
        g_seconds["cg factorisation"] = seconds(t0);
        g_seconds["cg factorisation cpu"] = cpuSeconds(c0);

        t0 = std::chrono::steady_clock::now();
        c0 = std::clock();
        // The output is sized to the right-hand side and zeroed before the solve fills it.
        d.phiUmfpack.assign(d.rhs.size(), 0.0);
        solver.solve(d.rhs.data(), d.phiUmfpack.data());
        g_seconds["cg solve"] = seconds(t0);
        g_seconds["cg solve cpu"] = cpuSeconds(c0);

        // The whole feature as the command runs it (normalisation and
        // triangle means included).
        t0 = std::chrono::steady_clock::now();
        std::vector<float> values;
        // This runs the feature from the mesh afresh, so its time repeats assembly and
        // factorisation.
        CCoSeg().calcFeatureCG(d.mesh.get(), values);
        g_seconds["cg feature"] = seconds(t0);
        // lo and hi are used only for the note. With no values, the note reads [1, 0].
        float lo = 1, hi = 0;
        for (float v : values) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        char text[96];
        std::snprintf(text, sizeof text, "values in [%.3f, %.3f]", lo, hi);
        g_notes["cg values"] = text;
    }
    state.counters["vertices"] = d.mesh->m_nVertices;
    // The number of stored entries of the fixed-vertex system.
    state.counters["nonzeros"] = static_cast<double>(d.system.m_values.size());
    g_notes["cg"] = d.label + ", " + std::to_string(d.mesh->m_nVertices) + " vertices";
}

// Depends on d.system, d.fixed and d.rhs from BM_ConformalFactor_Plexo, which is registered before
// it.
void BM_ConformalFactor_CHOLMOD(benchmark::State& state)
{
    ConformalData& d = conformal();
    if (d.system.m_nRows == 0) {
        state.SkipWithError("run after BM_ConformalFactor_Plexo");
        return;
    }
    // The common block lives for the whole function and is released by cholmod_finish at the end.
    cholmod_common common;
    cholmod_start(&common);
    // The upper triangle of -A by columns (A is symmetric, so its rows
    // read as columns), not timed: CHOLMOD's own input.
    const int n = d.system.m_nRows;
    // Counts the entries with column <= row in each row. These give the allocation size of the
    // stored upper triangle.
    size_t upper = 0;
    for (int i = 0; i < n; ++i)
        for (int e = d.system.m_rowPtr[i]; e < d.system.m_rowPtr[i + 1]; ++e)
            upper += d.system.m_colIdx[e] <= i ? 1 : 0;
    // The arguments are sorted = 1, packed = 1 and stype = 1, so CHOLMOD treats the matrix as
    // symmetric and reads only the upper triangle. Sorted assumes each row of system lists its
    // column indices in ascending order.
    cholmod_sparse* a = cholmod_allocate_sparse(n, n, upper, 1, 1, 1, CHOLMOD_REAL, &common);
    auto* ap = static_cast<int*>(a->p);
    auto* ai = static_cast<int*>(a->i);
    auto* ax = static_cast<double*>(a->x);
    // CSR row j is copied as CSC column j. Its entries with column index <= j become the row
    // indices of that column's upper part.
    size_t k = 0;
    for (int j = 0; j < n; ++j) {
        ap[j] = static_cast<int>(k);
        for (int e = d.system.m_rowPtr[j]; e < d.system.m_rowPtr[j + 1]; ++e)
            if (d.system.m_colIdx[e] <= j) {
                ai[k] = d.system.m_colIdx[e];
                // The fixed vertices' rows stay phi_r = 0; the Laplacian rows flip sign.
                ax[k++] = d.fixed[j] ? d.system.m_values[e] : -d.system.m_values[e];
            }
    }
    // Closes the last column. k now equals `upper`.
    ap[n] = static_cast<int>(k);
    // The right-hand side is negated in the same rows as the matrix. (-A)x = -b has the same
    // solution x, so the two solutions stay comparable.
    cholmod_dense* b = cholmod_zeros(n, 1, CHOLMOD_REAL, &common);
    auto* bx = static_cast<double*>(b->x);
    for (int i = 0; i < n; ++i)
        bx[i] = d.fixed[i] ? d.rhs[i] : -d.rhs[i];

    // Each iteration analyses afresh, and analysis is counted in the factorisation time.
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::clock_t c0 = std::clock();
        cholmod_factor* l = cholmod_analyze(a, &common);
        cholmod_factorize(a, l, &common);
        g_seconds["cholmod factorisation"] = seconds(t0);
        g_seconds["cholmod factorisation cpu"] = cpuSeconds(c0);
        // Status is checked once, after both analysis and factorisation. On failure, break still
        // reaches the cleanup below.
        if (common.status != CHOLMOD_OK) {
            state.SkipWithError("CHOLMOD could not factorise");
            cholmod_free_factor(&l, &common);
            break;
        }
        t0 = std::chrono::steady_clock::now();
        c0 = std::clock();
        // CHOLMOD_A solves A x = b with the factor. x is allocated by CHOLMOD and freed after it
        // is copied.
        cholmod_dense* x = cholmod_solve(CHOLMOD_A, l, b, &common);
        g_seconds["cholmod solve"] = seconds(t0);
        g_seconds["cholmod solve cpu"] = cpuSeconds(c0);
        const auto* xx = static_cast<const double*>(x->x);
        d.phiCholmod.assign(xx, xx + n);
        cholmod_free_dense(&x, &common);
        cholmod_free_factor(&l, &common);
    }
    cholmod_free_dense(&b, &common);
    cholmod_free_sparse(&a, &common);
    cholmod_finish(&common);
}

}  // namespace

// One run each, in this order. The conformal-factor pair must keep Plexo before CHOLMOD.
BENCHMARK(BM_UpRight_OnePropagation)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpRight_PerSourceLiteral)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConformalFactor_Plexo)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConformalFactor_CHOLMOD)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    // count() does not insert. A pair is printed only when both of its benchmarks stored a time.
    if (g_seconds.count("ur fast") && g_seconds.count("ur literal")) {
        const UpRightData& d = upRight();
        // The ratio is literal time over fast time. Example: 12.0 s against 0.3 s prints 40x.
        std::printf("Up-right (%s): one propagation %.3f s, one per base vertex %.3f s: %.0fx faster; values %s\n",
                    g_notes["ur"].c_str(), g_seconds["ur fast"], g_seconds["ur literal"],
                    g_seconds["ur literal"] / g_seconds["ur fast"],
                    d.fast == d.literal ? "equal" : "DIFFER");
    }
    if (g_seconds.count("cg solve") && g_seconds.count("cholmod solve")) {
        const ConformalData& d = conformal();
        // worst is the largest absolute difference. scale is the largest CHOLMOD magnitude,
        // printed beside it for context. Both vectors hold one entry per row of the system.
        double worst = 0, scale = 0;
        for (size_t i = 0; i < d.phiUmfpack.size(); ++i) {
            worst = std::max(worst, std::fabs(d.phiUmfpack[i] - d.phiCholmod[i]));
            scale = std::max(scale, std::fabs(d.phiCholmod[i]));
        }
        // Example: ours 0.8 + 0.1 s against 0.5 + 0.1 s prints 1.50x, meaning slower than CHOLMOD.
        const double ours = g_seconds["cg factorisation"] + g_seconds["cg solve"];
        const double theirs = g_seconds["cholmod factorisation"] + g_seconds["cholmod solve"];
        const double oursCpu = g_seconds["cg factorisation cpu"] + g_seconds["cg solve cpu"];
        const double theirsCpu = g_seconds["cholmod factorisation cpu"] + g_seconds["cholmod solve cpu"];
        std::printf("Conformal factor (%s): assembly %.3f s, UMFPACK factorisation %.3f s (%.3f s cpu), "
                    "solve %.3f s (%.3f s cpu); the whole feature %.3f s, %s\n",
                    g_notes["cg"].c_str(), g_seconds["cg assembly"], g_seconds["cg factorisation"],
                    g_seconds["cg factorisation cpu"], g_seconds["cg solve"], g_seconds["cg solve cpu"],
                    g_seconds["cg feature"], g_notes["cg values"].c_str());
        std::printf("  CHOLMOD factorisation %.3f s (%.3f s cpu), solve %.3f s (%.3f s cpu)\n",
                    g_seconds["cholmod factorisation"], g_seconds["cholmod factorisation cpu"],
                    g_seconds["cholmod solve"], g_seconds["cholmod solve cpu"]);
        // The "with assembly" ratio adds assembly to our side only.
        std::printf("  factorisation + solve: %.2fx CHOLMOD's wall-clock time, %.2fx its cpu time; with assembly "
                    "%.2fx; largest difference of the solutions %.3g (of %.3g)\n",
                    ours / theirs, oursCpu / theirsCpu, (ours + g_seconds["cg assembly"]) / theirs, worst, scale);
    }
    // Shutdown comes after the summary has been printed.
    benchmark::Shutdown();
    return 0;
}
