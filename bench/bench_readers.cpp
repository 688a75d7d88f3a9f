// Reading speed of the model readers against OpenMesh's readers, and the time
// split of loading a big point cloud.
//
// One generated torus of about 1M triangles is written as OBJ, binary PLY and
// ASCII PLY (once, into the data folder). For each format three rows are
// timed: the Plexo reader alone (file -> reader container), the full
// Tri::CTriMesh::LoadModel (reader plus adjacency, box, normals, areas), and
// OpenMesh::IO::read_mesh into a TriMesh_ArrayKernelT<> (reader plus its
// half-edge connectivity). The printed ratios are Plexo / OpenMesh, goal <= 1.
//
// Then a cloud of 1M points sampled on the torus (binary PLY) is loaded as a
// Pts::CPtCloud step by step, and the time of each step is printed.

#include "geometry/PtCloud.h"
#include "geometry/TriMesh.h"
#include "io/AccessObj.h"
#include "io/AccessPly.h"
#include "io/MeshData.h"

#ifdef PLEXO_HAVE_OPENMESH
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#endif

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#ifndef PLEXO_BENCH_DATA_DIR
#define PLEXO_BENCH_DATA_DIR "."
#endif

namespace {

// The grid has kRings rings of kSegments vertices each, so 708 * 707 = 500,556 vertices, and every
// grid cell becomes two triangles.
constexpr int kRings = 708;        // around the tube's axis
constexpr int kSegments = 707;     // around the tube: 2 * 708 * 707 = 1,001,112 triangles
// Points are drawn uniformly in the two torus angles, not by area, so the cloud is denser on the
// inner side of the tube, where the surface is smaller per angle step.
constexpr int kCloudPoints = 1000000;

// Creates the "readers" subfolder of the data folder if it is not there yet, then returns the path
// of the named file inside it.
std::string DataPath(const char* name)
{
    const std::filesystem::path dir = std::filesystem::path(PLEXO_BENCH_DATA_DIR) / "readers";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// u turns around the z axis and v around the tube, with major radius 1 and minor radius 0.4; for
// example u = 0, v = 0 gives (1.4, 0, 0), and all points lie within |z| <= 0.4.
Vector3 TorusPoint(double u, double v)
{
    const double R = 1.0, r = 0.4;
    return Vector3(static_cast<float>((R + r * std::cos(v)) * std::cos(u)),
                   static_cast<float>((R + r * std::cos(v)) * std::sin(u)), static_cast<float>(r * std::sin(v)));
}

struct Torus {
    std::vector<Vector3> positions;
    std::vector<int> corners;  // 3 per triangle, 0-based
};

// Vertex (i, j) sits at index i * kSegments + j. The id lambda wraps both i and j by modulo, so
// the last ring and the last segment connect back to the first ones and the surface closes without
// duplicated seam vertices. Each cell a, b, c, d is split along its diagonal a-c. For example, i =
// 707, j = 706 gives a = 500,555, b = 706, c = 0 and d = 499,849.
Torus MakeTorus()
{
    Torus t;
    const double twoPi = 2.0 * M_PI;
    for (int i = 0; i < kRings; ++i)
        for (int j = 0; j < kSegments; ++j)
            t.positions.push_back(TorusPoint(twoPi * i / kRings, twoPi * j / kSegments));
    auto id = [](int i, int j) { return (i % kRings) * kSegments + (j % kSegments); };
    for (int i = 0; i < kRings; ++i)
        for (int j = 0; j < kSegments; ++j) {
            const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
            t.corners.insert(t.corners.end(), {a, b, c, a, c, d});
        }
    return t;
}

// With empty corners the header declares no face element and the file holds only vertices, which
// is how the point cloud is written. Binary output writes three raw floats per vertex, then per
// face a one-byte count of 3 and three ints. ASCII output uses %.7g, enough digits for a float.
// Indices stay 0-based, as PLY expects.
void WritePly(const std::string& path, const std::vector<Vector3>& positions, const std::vector<int>& corners,
              bool binary)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    const std::size_t nFaces = corners.size() / 3;
    std::fprintf(f, "ply\nformat %s 1.0\nelement vertex %zu\nproperty float x\nproperty float y\nproperty float z\n",
                 binary ? "binary_little_endian" : "ascii", positions.size());
    if (nFaces)
        std::fprintf(f, "element face %zu\nproperty list uchar int vertex_indices\n", nFaces);
    std::fprintf(f, "end_header\n");
    for (const Vector3& p : positions) {
        if (binary)
            std::fwrite(&p.x, sizeof(float), 3, f);
        else
            std::fprintf(f, "%.7g %.7g %.7g\n", p.x, p.y, p.z);
    }
    for (std::size_t t = 0; t < nFaces; ++t) {
        const int* c = &corners[3 * t];
        if (binary) {
            const unsigned char three = 3;
            std::fwrite(&three, 1, 1, f);
            std::fwrite(c, sizeof(int), 3, f);
        } else {
            std::fprintf(f, "3 %d %d %d\n", c[0], c[1], c[2]);
        }
    }
    std::fclose(f);
}

// OBJ indices are 1-based, hence the +1 on each corner. Only v and f lines are written, with no
// normals or texture coordinates.
void WriteObj(const std::string& path, const Torus& t)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    for (const Vector3& p : t.positions)
        std::fprintf(f, "v %.7g %.7g %.7g\n", p.x, p.y, p.z);
    for (std::size_t i = 0; i < t.corners.size(); i += 3)
        std::fprintf(f, "f %d %d %d\n", t.corners[i] + 1, t.corners[i + 1] + 1, t.corners[i + 2] + 1);
    std::fclose(f);
}

// The first three paths hold the same torus in three formats; cloud holds the separate point
// sample.
struct Files {
    std::string obj, plyBinary, plyAscii, cloud;
};

// Writes the files on first use; later runs reuse them.
const Files& TestFiles()
{
    // The static lambda runs once per process. All three mesh files are regenerated when any one
    // of them is missing, and the cloud is checked on its own. Files left from an earlier run are
    // reused as they are.
    static const Files files = [] {
        Files f{DataPath("torus1m.obj"), DataPath("torus1m_bin.ply"), DataPath("torus1m_ascii.ply"),
                DataPath("torus_cloud1m.ply")};
        if (!std::filesystem::exists(f.obj) || !std::filesystem::exists(f.plyBinary) ||
            !std::filesystem::exists(f.plyAscii)) {
            const Torus t = MakeTorus();
            WriteObj(f.obj, t);
            WritePly(f.plyBinary, t.positions, t.corners, true);
            WritePly(f.plyAscii, t.positions, t.corners, false);
        }
        if (!std::filesystem::exists(f.cloud)) {
            // The fixed seed makes each regeneration draw the same sequence of angles.
            std::mt19937 rng(5);
            std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
            std::vector<Vector3> points;
            points.reserve(kCloudPoints);
            for (int i = 0; i < kCloudPoints; ++i)
                points.push_back(TorusPoint(angle(rng), angle(rng)));
            WritePly(f.cloud, points, {}, true);
        }
        return f;
    }();
    return files;
}

// Times only objReadOBJ into the reader's own container. TestFiles() inside the loop just returns
// the static that main built before timing.
void ReadObjPlexo(benchmark::State& state)
{
    for (auto _ : state) {
        IO::CAccessObj reader;
        if (!reader.objReadOBJ(TestFiles().obj.c_str()))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(reader.Model());
    }
}

// The path is picked once, before the timed loop; each iteration builds and destroys a fresh
// reader, so its teardown counts in the time.
void ReadPlyPlexo(benchmark::State& state, bool binary)
{
    const std::string& path = binary ? TestFiles().plyBinary : TestFiles().plyAscii;
    for (auto _ : state) {
        IO::CAccessPly reader;
        if (!reader.ReadMesh(path.c_str()))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(reader.m_meshData.m_nTriangles);
    }
}

// The path comes as a pointer to one of main's static strings so that capture-free lambdas can
// pass it. The mesh is constructed and destroyed inside each iteration, so destruction is timed as
// well.
void LoadMeshPlexo(benchmark::State& state, int format, const std::string* path)
{
    for (auto _ : state) {
        Tri::CTriMesh mesh;
        if (!mesh.LoadModel(path->c_str(), format))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(mesh.m_nEdges);
    }
}

#ifdef PLEXO_HAVE_OPENMESH
// Only the binary PLY gets the Binary option; the OBJ and ASCII PLY rows read with default
// options.
void ReadOpenMesh(benchmark::State& state, const std::string* path, bool binary)
{
    for (auto _ : state) {
        OpenMesh::TriMesh_ArrayKernelT<> mesh;
        OpenMesh::IO::Options options;
        if (binary)
            options += OpenMesh::IO::Options::Binary;
        if (!OpenMesh::IO::read_mesh(mesh, *path, options))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(mesh.n_faces());
    }
}
#endif

// Console output plus the ratios of mean real times.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps only per-iteration runs that raised no error, keyed by the registered name such as
    // "read OBJ: Plexo reader". The adjusted times are per iteration in the row's unit,
    // milliseconds here, and a later run under the same name overwrites the earlier one.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
    // Rebuilds the three row names from the format text, so they must match the names registered
    // in main character for character. A row that is missing, for example when OpenMesh is not
    // built in, turns the whole format into a no-ratio line. Example: reader 400 ms, full load 900
    // ms, OpenMesh 500 ms prints 0.800 and 1.800.
    void PrintRatios() const
    {
        for (const char* format : {"OBJ", "PLY binary", "PLY ASCII"}) {
            const std::string key(format);
            const auto reader = m_times.find("read " + key + ": Plexo reader");
            const auto load = m_times.find("read " + key + ": Plexo full mesh load");
            const auto peer = m_times.find("read " + key + ": OpenMesh read_mesh");
            if (reader == m_times.end() || load == m_times.end() || peer == m_times.end()) {
                std::printf("%s: no ratio (OpenMesh not built in, or a run failed)\n", format);
                continue;
            }
            // Wall time and processor time (the latter is steadier on a
            // shared machine).
            for (int cpu = 0; cpu < 2; ++cpu) {
                const double r = cpu ? reader->second.cpu : reader->second.wall;
                const double l = cpu ? load->second.cpu : load->second.wall;
                const double o = cpu ? peer->second.cpu : peer->second.wall;
                std::printf("%-10s %s: reader %.0f ms, full load %.0f ms, OpenMesh %.0f ms: reader / OpenMesh = "
                            "%.3f, full load / OpenMesh = %.3f\n",
                            format, cpu ? "cpu " : "wall", r, l, o, r / o, l / o);
            }
        }
    }

private:
    // Milliseconds per iteration, as recorded by ReportRuns.
    struct Times {
        double wall, cpu;
    };
    std::map<std::string, Times> m_times;
};

// Wall and processor seconds of one step (the machine may be shared, so the
// processor time is printed too).
struct Stopwatch {
    // Both clocks start when the object is built; Lap prints the time since then, adds only the
    // processor seconds to total, and restarts both clocks.
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    // std::clock counts processor time of the whole process, so with several busy threads it can
    // exceed the wall time.
    std::clock_t cpu = std::clock();
    void Lap(const char* step, double& total)
    {
        const double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        const double c = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
        std::printf("  %-26s %7.3f s wall, %7.3f s cpu\n", step, w, c);
        total += c;
        wall = std::chrono::steady_clock::now();
        cpu = std::clock();
    }
};

// Loads the 1M-point cloud step by step (the steps of LoadModel) and prints
// the time of each.
void PrintCloudSplit()
{
    const std::string& path = TestFiles().cloud;
    std::printf("cloud of %d points (%s):\n", kCloudPoints, path.c_str());
    Pts::CPtCloud cloud;
    double cpuTotal = 0.0;
    Stopwatch watch;
    IO::CAccessPly reader;
    if (!reader.ReadPoints(path.c_str())) {
        std::printf("read failed\n");
        return;
    }
    cloud.CopyFromMeshData(reader.m_meshData);
    // The read step is measured from the watch's start, which includes ReadPoints and the copy
    // into the cloud.
    const double readWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - watch.wall).count();
    const double readCpu = static_cast<double>(std::clock() - watch.cpu) / CLOCKS_PER_SEC;
    std::printf("  %-26s %7.3f s wall, %7.3f s cpu\n", "read (binary PLY)", readWall, readCpu);
    cpuTotal += readCpu;
    // Restarting here keeps the printing of the read line out of the neighbour step.
    watch = Stopwatch();
    cloud.BuildNeighbors(Pts::CPtCloud::kNeighborCount);
    watch.Lap("neighbours (k = 20)", cpuTotal);
    cloud.ComputeNormals();
    watch.Lap("normals (PCA)", cpuTotal);
    std::printf("  box: ");
    cloud.ComputeBoundingBox();  // prints the two corners
    std::printf("\n");
    // This lap also covers the bounding box and its printed corners, since the clock was not
    // restarted after normals.
    cloud.UnifyScale();
    watch.Lap("box + unify scale", cpuTotal);
    // The total sums processor seconds only.
    std::printf("  %-26s %7.3f s cpu\n", "total", cpuTotal);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Writing up to four large files happens here, so no timed row pays for it. The copies are
    // static because capture-free lambdas can only name variables with static storage.
    const Files& files = TestFiles();  // make the files before timing anything
    static const std::string obj = files.obj, plyBinary = files.plyBinary, plyAscii = files.plyAscii;

    // A fixed three iterations per row, run once, so each reported time is the mean of three reads
    // rather than a count chosen by minimum time.
    auto add = [](const char* name, auto&& fn) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->Iterations(3);
    };
    add("read OBJ: Plexo reader", [](benchmark::State& s) { ReadObjPlexo(s); });
    add("read OBJ: Plexo full mesh load", [](benchmark::State& s) { LoadMeshPlexo(s, kFormatObj, &obj); });
    add("read PLY binary: Plexo reader", [](benchmark::State& s) { ReadPlyPlexo(s, true); });
    add("read PLY binary: Plexo full mesh load",
        [](benchmark::State& s) { LoadMeshPlexo(s, kFormatPly, &plyBinary); });
    add("read PLY ASCII: Plexo reader", [](benchmark::State& s) { ReadPlyPlexo(s, false); });
    add("read PLY ASCII: Plexo full mesh load", [](benchmark::State& s) { LoadMeshPlexo(s, kFormatPly, &plyAscii); });
#ifdef PLEXO_HAVE_OPENMESH
    add("read OBJ: OpenMesh read_mesh", [](benchmark::State& s) { ReadOpenMesh(s, &obj, false); });
    add("read PLY binary: OpenMesh read_mesh", [](benchmark::State& s) { ReadOpenMesh(s, &plyBinary, true); });
    add("read PLY ASCII: OpenMesh read_mesh", [](benchmark::State& s) { ReadOpenMesh(s, &plyAscii, false); });
#endif
    // The ratios and the cloud split are printed only after every registered row has run; the
    // cloud steps are timed by Stopwatch, outside the benchmark library.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    PrintCloudSplit();
    benchmark::Shutdown();
    return 0;
}
