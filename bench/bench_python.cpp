// The Python module against the same engine call in C++, side by side in
// one run: geodesic distances from one source vertex to every vertex of a
// mesh of >= 50k faces (armadillo.off of the sample data, else a generated
// surface), through plexo.geodesic_distances(mesh, [0], algorithm) called
// from Python code, and through CGeodesicDist (the binding's own sequence:
// wrapper, Init, one row) in C++. Both use the mesh as loaded once; the
// Python call adds argument checks, the GIL release, the progress scope and
// the conversion of the row into a NumPy array, and no copy of the mesh.
// Prints python / C++ per algorithm (target: at most 1.10).

#include "coseg/GeodesicDist.h"
#include "geometry/TriMesh.h"
#include "workbench/GeodesicCommands.h"
#include "RippledSphereOff.h"

#include <benchmark/benchmark.h>
#include <pybind11/embed.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace py = pybind11;

namespace {

const std::string kModel = std::string(PLEXO_BENCH_DATA_DIR) + "/meshes/armadillo.off";

// armadillo.off, else a rippled sphere of about 51k faces.
std::string modelPath()
{
    if (std::filesystem::exists(kModel))
        return kModel;
    const std::string path = (std::filesystem::temp_directory_path() / "plexo-bench-surface.off").string();
    WriteRippledSphereOff(path, 161, 0);
    return path;
}

Tri::CTriMesh* g_mesh = nullptr;
py::object* g_pythonCall = nullptr;  // plexo.geodesic_distances bound to the mesh, by algorithm
std::map<std::string, double> g_seconds, g_cpuSeconds;  // medians by "Cpp/exact" ...

void BM_Cpp(benchmark::State& state, GeodesicAlgorithm algorithm)
{
    for (auto _ : state) {
        CGeodesicDist geodesics(g_mesh);
        geodesics.SetAlgorithmType(GeodesicAlgorithmCode(algorithm));
        if (geodesics.Init() != 0) {
            state.SkipWithError("no geodesic mesh");
            return;
        }
        std::vector<std::vector<double>> rows;
        geodesics.BuildGeoDistMatrix({0}, rows);
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_Python(benchmark::State& state, GeodesicAlgorithm algorithm)
{
    py::object call = (*g_pythonCall)[py::str(TextOf(GeodesicAlgorithmTexts(), algorithm))];
    for (auto _ : state)
        benchmark::DoNotOptimize(call().ptr());
}

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
                g_seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
                g_cpuSeconds[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    py::scoped_interpreter python;
    py::module_::import("sys").attr("path").attr("insert")(0, PLEXO_PYTHON_MODULE_DIR);
    const std::string path = modelPath();
    py::dict scope;
    scope["path"] = path;
    py::exec(R"(
import contextlib, io, plexo
with contextlib.redirect_stdout(io.StringIO()):
    mesh = plexo.Mesh.load(path)
calls = {name: (lambda name=name: plexo.geodesic_distances(mesh, [0], algorithm=name))
         for name in ("exact", "dijkstra", "subdivision")}
)",
             scope);
    py::object calls = scope["calls"];
    g_pythonCall = &calls;

    auto mesh = std::make_unique<Tri::CTriMesh>();
    if (!mesh->LoadModel(path.c_str(), kFormatOff))
        return 1;
    g_mesh = mesh.get();
    std::printf("model: %s, %d faces\n", path.c_str(), mesh->m_nTriangles);

    for (GeodesicAlgorithm algorithm :
         {GeodesicAlgorithm::Exact, GeodesicAlgorithm::Dijkstra, GeodesicAlgorithm::Subdivision}) {
        const std::string name = TextOf(GeodesicAlgorithmTexts(), algorithm);
        // Medians of repetitions, the two sides taking turns, so that other
        // load on the machine touches both alike.
        for (const char* side : {"Cpp/", "Python/"})
            benchmark::RegisterBenchmark((side + name).c_str(), side[0] == 'C' ? BM_Cpp : BM_Python, algorithm)
                ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(7)
                ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nplexo.geodesic_distances from Python / the same call in C++ (one source, %d faces):\n",
                mesh->m_nTriangles);
    std::printf("  %-12s %12s %12s\n", "algorithm", "wall ratio", "cpu ratio");
    for (const std::string name : {"exact", "dijkstra", "subdivision"}) {
        const double cpp = g_seconds["Cpp/" + name], python = g_seconds["Python/" + name];
        const double cppCpu = g_cpuSeconds["Cpp/" + name], pythonCpu = g_cpuSeconds["Python/" + name];
        if (cpp > 0 && python > 0 && cppCpu > 0)
            std::printf("  %-12s %12.3f %12.3f  (%s)\n", name.c_str(), python / cpp, pythonCpu / cppCpu,
                        python / cpp <= 1.10 ? "within 10 %" : "over 10 %");
    }
    return 0;
}
