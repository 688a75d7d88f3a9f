// Shape diameter against CGAL's sdf_values, side by side in one run, on four
// or more real models (sample data, bench/fetch-sample-data.sh): both with
// 30 rays in a 120-degree cone, CGAL without its post-processing (raw
// values). Prints per model the Pearson correlation of the per-triangle
// values after each side is min-max normalised (target >= 0.95) and the
// speed ratio CGAL / ours (target >= 5 on two cores), and fails when a
// correlation falls short. Without sample meshes it says so and measures a
// generated torus.

#include "BigMesh.h"
#include "coseg/ShapeDiameter.h"
#include "geometry/TriMesh.h"

#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/mesh_segmentation.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using Face = SurfaceMesh::Face_index;

constexpr int kRays = 30;

struct Model {
    std::string name;
    std::unique_ptr<Tri::CTriMesh> mesh;
    SurfaceMesh peer;
    std::vector<Face> peerFace;  // our triangle t is peer face peerFace[t] (may be invalid)
    std::vector<float> ours;
    std::vector<double> cgal;
    double oursSeconds = 0, cgalSeconds = 0;
};

std::vector<std::unique_ptr<Model>>& models()
{
    static std::vector<std::unique_ptr<Model>> list;
    return list;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The same normalised positions and triangles in a CGAL Surface_mesh;
// triangles it refuses (non-manifold) are left out of the comparison.
void buildPeer(Model& m)
{
    const Tri::CTriMesh& mesh = *m.mesh;
    std::vector<SurfaceMesh::Vertex_index> vertices;
    for (int v = 0; v < mesh.m_nVertices; ++v) {
        const Vector3& p = mesh.m_pVertices[v].m_position;
        vertices.push_back(m.peer.add_vertex(Kernel::Point_3(p.x, p.y, p.z)));
    }
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const int* c = mesh.m_pTriangles[t].m_vIdx;
        m.peerFace.push_back(m.peer.add_face(vertices[c[0]], vertices[c[1]], vertices[c[2]]));
    }
}

void loadModels()
{
    const std::filesystem::path meshes = std::filesystem::path(PLEXO_BENCH_DATA_DIR) / "meshes";
    for (const char* name : {"cow", "bull", "camel", "elephant", "armadillo"}) {
        auto m = std::make_unique<Model>();
        m->name = name;
        m->mesh = std::make_unique<Tri::CTriMesh>();
        const std::string path = (meshes / (std::string(name) + ".off")).string();
        if (!std::filesystem::exists(path) || !m->mesh->LoadModel(path.c_str(), 3))
            continue;
        buildPeer(*m);
        models().push_back(std::move(m));
    }
    if (models().empty()) {
        std::printf("no sample meshes in %s: measuring a generated torus only\n", meshes.string().c_str());
        const std::string path = (std::filesystem::path(PLEXO_BENCH_DATA_DIR) / "torus-sdf.off").string();
        std::filesystem::create_directories(PLEXO_BENCH_DATA_DIR);
        benchmesh::writeOff(path, benchmesh::makeTorus(120, 60));
        auto m = std::make_unique<Model>();
        m->name = "torus";
        m->mesh = std::make_unique<Tri::CTriMesh>();
        if (m->mesh->LoadModel(path.c_str(), 3)) {
            buildPeer(*m);
            models().push_back(std::move(m));
        }
    }
}

void BM_SDF_Plexo(benchmark::State& state, Model* m)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ShapeDiameter::Params params;
        params.rays = kRays;
        std::string why;
        if (!ShapeDiameter::Compute(*m->mesh, params, m->ours, why))
            state.SkipWithError(why.c_str());
        m->oursSeconds = seconds(start);
    }
}

void BM_SDF_CGAL(benchmark::State& state, Model* m)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto sdf = m->peer.add_property_map<Face, double>("f:sdf", 0.0).first;
        CGAL::sdf_values(m->peer, sdf, 2.0 / 3.0 * CGAL_PI, kRays, false);
        m->cgalSeconds = seconds(start);
        m->cgal.clear();
        for (Face f : m->peerFace)
            m->cgal.push_back(f == SurfaceMesh::null_face() ? -1.0 : sdf[f]);
        m->peer.remove_property_map(sdf);
    }
}

// Pearson correlation over the triangles both sides have a value for, each
// side min-max normalised over those triangles first.
double correlation(const Model& m, int& compared)
{
    std::vector<double> a, b;
    for (std::size_t t = 0; t < m.ours.size() && t < m.cgal.size(); ++t)
        if (m.cgal[t] >= 0.0) {
            a.push_back(m.ours[t]);
            b.push_back(m.cgal[t]);
        }
    compared = static_cast<int>(a.size());
    auto normalise = [](std::vector<double>& v) {
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        const double low = *lo, width = *hi - *lo;
        for (double& x : v)
            x = width > 0 ? (x - low) / width : 0.0;
    };
    if (a.size() < 2)
        return 0.0;
    normalise(a);
    normalise(b);
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= a.size();
    mb /= b.size();
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

}  // namespace

int main(int argc, char** argv)
{
    loadModels();
    for (auto& m : models()) {
        benchmark::RegisterBenchmark(("BM_SDF_Plexo/" + m->name).c_str(), BM_SDF_Plexo, m.get())
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_SDF_CGAL/" + m->name).c_str(), BM_SDF_CGAL, m.get())
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nShape diameter, %d rays in a 120-degree cone (min-max normalised values compared):\n", kRays);
    bool ok = !models().empty();
    for (const auto& m : models()) {
        int compared = 0;
        const double r = correlation(*m, compared);
        std::printf("  %-10s %7d triangles (%d compared): Pearson r = %.4f; ours %.3f s, CGAL sdf_values %.3f s: "
                    "CGAL / ours = %.1fx\n",
                    m->name.c_str(), m->mesh->m_nTriangles, compared, r, m->oursSeconds, m->cgalSeconds,
                    m->oursSeconds > 0 ? m->cgalSeconds / m->oursSeconds : 0.0);
        ok = ok && r >= 0.95;
    }
    if (!ok)
        std::printf("FAILED: a correlation is below 0.95\n");
    return ok ? 0 : 1;
}
