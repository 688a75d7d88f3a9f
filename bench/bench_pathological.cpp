// Two inputs that once took quadratic time, each side by side with an
// ordinary input of the same size in the same run:
//
// - an OBJ file with 200k materials and 200k material-use statements
//   (one before each face) against the same mesh whose faces are preceded by
//   comment lines and that names one material: reading time ratio;
// - over-segmentation of 80k copies of one triangle (every copy on the same
//   three edges) against over-segmentation of an ordinary closed mesh of 80k
//   triangles (a torus), both into 50 patches.
//
// Prints "pathological / ordinary = R" per pair; the goal is R <= 3.

#include "geometry/TriMesh.h"
#include "io/AccessObj.h"
#include "overseg/OverSeg.h"

#include "BigMesh.h"

#include "RunTimesReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMaterials = 200000;
constexpr int kCopies = 80000;

std::string dataFile(const char* name)
{
    std::filesystem::create_directories(PLEXO_BENCH_DATA_DIR);
    return (std::filesystem::path(PLEXO_BENCH_DATA_DIR) / name).string();
}

// A strip of kMaterials triangles; `withMaterials` puts "usemtl m<i>" before
// face i and names a library of kMaterials materials, else a comment line of
// the same length stands there and the library has one material.
std::string writeObj(bool withMaterials)
{
    const std::string obj = dataFile(withMaterials ? "many_materials.obj" : "one_material.obj");
    const std::string mtl = dataFile(withMaterials ? "many_materials.mtl" : "one_material.mtl");
    if (std::filesystem::exists(obj) && std::filesystem::exists(mtl))
        return obj;
    std::FILE* lib = std::fopen(mtl.c_str(), "w");
    std::FILE* file = std::fopen(obj.c_str(), "w");
    if (!lib || !file)
        return obj;
    for (int i = 0; i < (withMaterials ? kMaterials : 1); ++i)
        std::fprintf(lib, "newmtl m%d\nKd 0.5 0.5 0.5\n", i);
    std::fprintf(file, "mtllib %s\n", std::filesystem::path(mtl).filename().c_str());
    for (int i = 0; i < kMaterials / 2 + 2; ++i)
        std::fprintf(file, "v %d 0 0\nv %d 1 0\n", i, i);
    for (int i = 0; i < kMaterials; ++i) {
        const int a = 2 * (i / 2) + 1;
        if (withMaterials)
            std::fprintf(file, "usemtl m%d\n", i);
        else
            std::fprintf(file, "# comment %d\n", i);
        if (i % 2 == 0)
            std::fprintf(file, "f %d %d %d\n", a, a + 2, a + 1);
        else
            std::fprintf(file, "f %d %d %d\n", a + 1, a + 2, a + 3);
    }
    std::fclose(lib);
    std::fclose(file);
    return obj;
}

void readObj(benchmark::State& state, bool withMaterials)
{
    const std::string path = writeObj(withMaterials);
    for (auto _ : state) {
        IO::CAccessObj reader;
        if (!reader.objReadOBJ(path.c_str())) {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(reader.Model()->m_nTriangles);
    }
}

void BM_ObjOneMaterial(benchmark::State& state)
{
    readObj(state, false);
}
BENCHMARK(BM_ObjOneMaterial)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ObjManyMaterials(benchmark::State& state)
{
    readObj(state, true);
}
BENCHMARK(BM_ObjManyMaterials)->Unit(benchmark::kMillisecond)->MinTime(2.0);

std::unique_ptr<Tri::CTriMesh> loadOff(const std::string& path)
{
    auto mesh = std::make_unique<Tri::CTriMesh>();
    if (!mesh->LoadModel(path.c_str(), kFormatOff))
        mesh.reset();
    return mesh;
}

const std::string& stackPath()
{
    static const std::string path = [] {
        const std::string p = dataFile("stacked_copies.off");
        if (!std::filesystem::exists(p)) {
            benchmesh::Mesh mesh;
            mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
            mesh.triangles.assign(kCopies, {0, 1, 2});
            benchmesh::writeOff(p, mesh);
        }
        return p;
    }();
    return path;
}

const std::string& torusPath()
{
    static const std::string path = [] {
        const std::string p = dataFile("torus_80k.off");
        if (!std::filesystem::exists(p))
            benchmesh::writeOff(p, benchmesh::makeTorus(200, kCopies / 400));
        return p;
    }();
    return path;
}

void overSegment(benchmark::State& state, const std::string& path)
{
    static std::map<std::string, std::unique_ptr<Tri::CTriMesh>> loaded;
    std::unique_ptr<Tri::CTriMesh>& mesh = loaded[path];
    if (!mesh)
        mesh = loadOff(path);
    if (!mesh) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        COverSeg overSeg(mesh.get());
        overSeg.setBoundaryOption(0);
        int count = 50;
        std::vector<int> labels;
        overSeg.compute(count, labels);
        benchmark::DoNotOptimize(labels.data());
    }
    state.counters["triangles"] = mesh->m_nTriangles;
}

void BM_OverSegTorus80k(benchmark::State& state)
{
    overSegment(state, torusPath());
}
BENCHMARK(BM_OverSegTorus80k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OverSegStackedCopies80k(benchmark::State& state)
{
    overSegment(state, stackPath());
}
BENCHMARK(BM_OverSegStackedCopies80k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

class RatioReporter : public RunTimesReporter {
public:
    // Times by the benchmark's base name ("BM_ObjManyMaterials").
    RatioReporter() : RunTimesReporter([](const std::string& name) { return name.substr(0, name.find('/')); }) {}
    void PrintRatio(const char* what, const std::string& bad, const std::string& ordinary) const
    {
        if (!m_times.count(bad) || !m_times.count(ordinary)) {
            std::printf("%s: no ratio (a run failed)\n", what);
            return;
        }
        std::printf("%s: pathological %.1f ms / ordinary %.1f ms = %.3f (goal <= 3); CPU %.3f\n", what,
                    m_times.at(bad), m_times.at(ordinary), m_times.at(bad) / m_times.at(ordinary),
                    m_cpuTimes.at(bad) / m_cpuTimes.at(ordinary));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("OBJ with 200k materials and usemtl lines", "BM_ObjManyMaterials", "BM_ObjOneMaterial");
    reporter.PrintRatio("over-segmentation of 80k stacked copies of one triangle", "BM_OverSegStackedCopies80k",
                        "BM_OverSegTorus80k");
    benchmark::Shutdown();
    return 0;
}
