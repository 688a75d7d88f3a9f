// Geodesic engine against its peers, side by side in one run:
//  1. all-pairs distances on a mesh of >= 10k vertices: CGeodesicDist form 2
//     (Dijkstra, lower triangle, all cores) against the Boost Graph Library's
//     dijkstra_shortest_paths run from every vertex of the same edge graph;
//  2. exact single-source distances to every vertex on a mesh of >= 50k
//     faces: GeodesicAlgorithmExact against CGAL's Surface_mesh_shortest_path,
//     with the largest relative difference of the two.
// Meshes come from the sample data (bench/fetch-sample-data.sh); without it
// generated surfaces of the same sizes are used. Prints both ratios.

#include "geometry/TriMesh.h"
#include "numerics/GeoMesh.h"
#include "numerics/GeodesicAlgorithmExact.h"
#include "coseg/GeodesicDist.h"

#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

// CGAL is header-only here; the build defines PLEXO_HAVE_CGAL when it found
// it, and its headers alone are enough too.
#if !defined(PLEXO_HAVE_CGAL) && __has_include(<CGAL/Surface_mesh_shortest_path.h>)
#define PLEXO_HAVE_CGAL
#endif
#ifdef PLEXO_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Surface_mesh_shortest_path.h>
#endif

#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A closed bumpy surface (a sphere with ripples) of about 2 * n * n faces,
// used when no sample mesh is present.
void makeSurface(Tri::CTriMesh& mesh, int n)
{
    // The points are laid out as the north pole at index 0, then rings 1 to n-1 of 2n points each,
    // then the south pole last. That gives 2 + (n-1)*2n vertices and 2*2n*(n-1) faces; for n = 160
    // it is 50882 vertices and 101760 faces.
    std::vector<Vector3> pts;
    std::vector<int> tri;
    const int rings = n, segs = 2 * n;
    pts.push_back({0, 0, 1});
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segs; ++s) {
            // th runs from pi/n to pi*(n-1)/n, strictly between the poles, so the poles are added
            // on their own. The ripple keeps the radius between 0.92 and 1.08.
            const double th = M_PI * r / rings, ph = 2 * M_PI * s / segs;
            const double rad = 1.0 + 0.08 * std::sin(5 * th) * std::cos(7 * ph);
            pts.push_back({static_cast<float>(rad * std::sin(th) * std::cos(ph)),
                           static_cast<float>(rad * std::sin(th) * std::sin(ph)),
                           static_cast<float>(rad * std::cos(th))});
        }
    pts.push_back({0, 0, -1});
    // at(r, s) is the index of segment s on ring r, where rings count from 1. s % segs wraps s =
    // segs back to 0, so the last quad of a ring closes onto its first point; with segs = 320,
    // at(1, 320) = at(1, 0) = 1.
    auto at = [&](int r, int s) { return 1 + (r - 1) * segs + (s % segs); };
    // North cap: a fan of one triangle per segment, from pole 0 to two consecutive points of ring
    // 1.
    for (int s = 0; s < segs; ++s)
        tri.insert(tri.end(), {0, at(1, s), at(1, s + 1)});
    // Each band between ring r and ring r+1 is a strip of quads. Each quad is split into two
    // triangles along its diagonal at(r, s) to at(r+1, s+1), keeping the same winding as the cap.
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segs; ++s) {
            tri.insert(tri.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1)});
            tri.insert(tri.end(), {at(r, s), at(r + 1, s + 1), at(r, s + 1)});
        }
    // The south fan lists ring points with s+1 before s, the reverse of the north fan, so its
    // triangles wind the same way seen from outside.
    const int south = static_cast<int>(pts.size()) - 1;
    for (int s = 0; s < segs; ++s)
        tri.insert(tri.end(), {south, at(rings - 1, s + 1), at(rings - 1, s)});
    // The old data is cleared before new arrays replace it. Only positions and corner indices are
    // filled here, and each count is set next to the array it describes.
    mesh.ClearData();
    mesh.m_nVertices = static_cast<int>(pts.size());
    mesh.m_pVertices = new Tri::CVertex[pts.size()];
    for (size_t i = 0; i < pts.size(); ++i)
        mesh.m_pVertices[i].m_position = pts[i];
    mesh.m_nTriangles = static_cast<int>(tri.size() / 3);
    mesh.m_pTriangles = new Tri::CTriangle[tri.size() / 3];
    for (size_t j = 0; j < tri.size() / 3; ++j)
        for (int k = 0; k < 3; ++k)
            mesh.m_pTriangles[j].m_vIdx[k] = tri[3 * j + k];
}

// Loads the first sample mesh that exists, or generates one.
std::unique_ptr<Tri::CTriMesh> loadMesh(const std::vector<std::string>& names, int fallbackN,
                                        std::string& label)
{
    // Names are tried in order. A name is used only if its file exists and LoadModel succeeds;
    // otherwise the next name is tried with the same mesh object.
    auto mesh = std::make_unique<Tri::CTriMesh>();
    for (const std::string& name : names) {
        // PLEXO_BENCH_DATA_DIR has no default in this file, so the build must define it.
        const std::string path = std::string(PLEXO_BENCH_DATA_DIR) + "/meshes/" + name;
        if (std::filesystem::exists(path) && mesh->LoadModel(path.c_str(), 3)) {
            label = name;
            return mesh;
        }
    }
    // Reached only when no listed sample could be loaded. The label then tells the printed summary
    // that the figures come from the synthetic surface.
    makeSurface(*mesh, fallbackN);
    label = "generated surface";
    return mesh;
}

// One entry per comparison, written by the benchmarks and read by main. A field left at 0 means
// that side did not finish, and main then prints no ratio.
struct Timing {
    double plexo = 0, peer = 0;        // wall-clock seconds
    // std::clock counts processor time of the whole process over all threads, so a multithreaded
    // run can show more processor seconds than wall-clock seconds.
    double plexoCpu = 0, peerCpu = 0;  // processor seconds of the whole process
};
// Keyed "all pairs" and "exact". g_notes also holds "exact diff", the formatted largest relative
// difference.
std::map<std::string, Timing> g_timings;
std::map<std::string, std::string> g_notes;

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double cpuSeconds(std::clock_t since)
{
    return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC;
}

// ---------------------------------------------------------------- all pairs

struct AllPairsData {
    std::unique_ptr<Tri::CTriMesh> mesh;
    std::string label;
    // Lower triangle of the all-pairs matrix, read as lower[s][k] for k <= s. It is filled by
    // BM_Form2_Plexo and checked against Boost by BM_AllPairs_BoostGraph.
    std::vector<std::vector<float>> lower;
};
// Loads the mesh once, on first call, and shares it between both all-pairs benchmarks. The
// fallback surface uses n = 71.
AllPairsData& allPairs()
{
    static AllPairsData data;
    if (!data.mesh)
        data.mesh = loadMesh({"ChineseDragon-10kv.off", "mannequin-devil.off", "bear.off"}, 71, data.label);
    return data;
}

// Construction and Init of CGeodesicDist sit inside the timed region, so setup counts toward the
// form 2 time. Type 1 is the setting this benchmark times as form 2.
void BM_Form2_Plexo(benchmark::State& state)
{
    AllPairsData& d = allPairs();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        CGeodesicDist gd(d.mesh.get());
        gd.SetAlgorithmType(1);
        // A nonzero Init result is a failure. The benchmark is then skipped and the timing stays
        // 0.
        if (gd.Init() != 0) {
            state.SkipWithError("Init failed");
            return;
        }
        // The matrix is rebuilt from empty on each iteration.
        d.lower.clear();
        gd.BuildGeoDistMatrix(d.lower);
        g_timings["all pairs"].plexo = seconds(t0);
        g_timings["all pairs"].plexoCpu = cpuSeconds(c0);
    }
    state.counters["vertices"] = d.mesh->m_nVertices;
    g_notes["all pairs"] = d.label + ", " + std::to_string(d.mesh->m_nVertices) + " vertices";
}

// The GeoMesh is built before timing starts. Only graph construction and the Dijkstra runs are
// timed.
void BM_AllPairs_BoostGraph(benchmark::State& state)
{
    AllPairsData& d = allPairs();
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                        boost::property<boost::edge_weight_t, double>>;
    geodesic::GeoMesh geo;
    std::vector<double> coords;
    std::vector<unsigned> faces;
    // Positions and corners are flattened to xyz and index triples, the input form of
    // GeoMesh::Build.
    for (int i = 0; i < d.mesh->m_nVertices; ++i)
        for (int c = 0; c < 3; ++c)
            coords.push_back(d.mesh->m_pVertices[i].m_position[c]);
    for (int j = 0; j < d.mesh->m_nTriangles; ++j)
        for (int k = 0; k < 3; ++k)
            faces.push_back(static_cast<unsigned>(d.mesh->m_pTriangles[j].m_vIdx[k]));
    geo.Build(coords, faces);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        // With vecS storage, the vertices are numbered 0 to n-1, which match the ids from the
        // GeoMesh. Each undirected edge is added once, weighted by its length.
        Graph g(geo.Vertices().size());
        for (const geodesic::GeoEdge& e : geo.Edges())
            boost::add_edge(e.va()->id(), e.vb()->id(), e.length(), g);
        // One distance buffer is reused: each Dijkstra run overwrites all of it.
        std::vector<double> dist(geo.Vertices().size());
        double mismatch = 0;
        // A full single-source run is made from every vertex, without using symmetry. Every 997th
        // row (s = 0, 997, 1994, ...) is compared, in float, with the form 2 lower triangle.
        // Clamping the denominator to 1e-12 makes the k == s entry (both distances 0) count as 0.
        // Rows are skipped when form 2 did not run.
        for (size_t s = 0; s < geo.Vertices().size(); ++s) {
            boost::dijkstra_shortest_paths(g, s, boost::distance_map(dist.data()));
            // Same graph, same distances: check a sample of rows.
            if (s % 997 == 0 && !d.lower.empty())
                for (size_t k = 0; k <= s; ++k)
                    mismatch = std::max(mismatch, std::fabs(static_cast<float>(dist[k]) - d.lower[s][k]) /
                                                      std::max(1e-12, static_cast<double>(d.lower[s][k])));
            // Keeps the distance writes from being optimised away.
            benchmark::DoNotOptimize(dist.data());
        }
        g_timings["all pairs"].peer = seconds(t0);
        g_timings["all pairs"].peerCpu = cpuSeconds(c0);
        // With Iterations(1), this is the mismatch of the single run.
        state.counters["max_rel_diff"] = mismatch;
    }
}

// ------------------------------------------------------------- exact, CGAL

struct ExactData {
    std::unique_ptr<Tri::CTriMesh> mesh;
    std::string label;
    // Per-vertex distances from vertex `source`, one vector from each engine. BM_Exact_CGAL
    // compares them.
    std::vector<double> plexo, peer;
    unsigned source = 0;
};
// The fallback n = 160 gives 101760 faces, above the 50k aimed at.
ExactData& exactData()
{
    static ExactData data;
    if (!data.mesh)
        data.mesh = loadMesh({"armadillo.off", "bunny00.off", "refined_elephant.off"}, 160, data.label);
    return data;
}

// CGeodesicDist is used here only to build the GeoMesh, and that setup is outside the timing. The
// exact solver object is created once and repropagated in each iteration.
void BM_Exact_Plexo(benchmark::State& state)
{
    ExactData& d = exactData();
    CGeodesicDist gd(d.mesh.get());
    gd.SetAlgorithmType(0);
    if (gd.Init() != 0) {
        state.SkipWithError("Init failed");
        return;
    }
    // geo is reached through gd, which stays in scope for the whole function, so geo and exact
    // remain valid.
    geodesic::GeoMesh& geo = *gd.GeoMesh();
    geodesic::GeodesicAlgorithmExact exact(&geo);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        exact.RunPropagation({geodesic::GeoPoint(&geo.Vertices()[d.source])});
        d.plexo.resize(geo.Vertices().size());
        for (size_t k = 0; k < geo.Vertices().size(); ++k)
            exact.NearestSource(geodesic::GeoPoint(&geo.Vertices()[k]), d.plexo[k]);
        g_timings["exact"].plexo = seconds(t0);
    }
    state.counters["faces"] = d.mesh->m_nTriangles;
    // The window count of the last propagation.
    state.counters["windows"] = static_cast<double>(exact.WindowCount());
    g_notes["exact"] = d.label + ", " + std::to_string(d.mesh->m_nTriangles) + " faces";
}

#ifdef PLEXO_HAVE_CGAL
// The CGAL mesh gets the vertices in the same order as the source mesh, so vi[i] is vertex i and
// the distance vectors line up index by index.
void BM_Exact_CGAL(benchmark::State& state)
{
    using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
    using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
    using Traits = CGAL::Surface_mesh_shortest_path_traits<Kernel, Mesh>;
    using ShortestPath = CGAL::Surface_mesh_shortest_path<Traits>;
    ExactData& d = exactData();
    Mesh mesh;
    std::vector<Mesh::Vertex_index> vi;
    for (int i = 0; i < d.mesh->m_nVertices; ++i) {
        const Vector3& p = d.mesh->m_pVertices[i].m_position;
        vi.push_back(mesh.add_vertex(Kernel::Point_3(p.x, p.y, p.z)));
    }
    for (int j = 0; j < d.mesh->m_nTriangles; ++j) {
        const int* c = d.mesh->m_pTriangles[j].m_vIdx;
        // add_face returns null_face when CGAL rejects the face, for example a non-manifold or
        // inconsistently oriented face. Then no comparison is made.
        if (mesh.add_face(vi[c[0]], vi[c[1]], vi[c[2]]) == Mesh::null_face()) {
            state.SkipWithError("mesh not accepted by CGAL");
            return;
        }
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Building the shortest-path object is inside the timing, like the propagation on the
        // other side.
        ShortestPath paths(mesh);
        paths.add_source_point(vi[d.source]);
        paths.build_sequence_tree();
        d.peer.resize(vi.size());
        for (size_t k = 0; k < vi.size(); ++k)
            d.peer[k] = paths.shortest_distance_to_source_points(vi[k]).first;
        g_timings["exact"].peer = seconds(t0);
    }
    // Only vertices with a CGAL distance above 1e-9 are compared, which excludes the source
    // itself. If BM_Exact_Plexo did not fill d.plexo, the loop is empty and worst stays 0.
    double worst = 0;
    for (size_t k = 0; k < d.peer.size() && k < d.plexo.size(); ++k)
        if (d.peer[k] > 1e-9)
            worst = std::max(worst, std::fabs(d.plexo[k] - d.peer[k]) / d.peer[k]);
    state.counters["max_rel_diff"] = worst;
    char text[32];
    // Formatted once here so main can print it as text.
    std::snprintf(text, sizeof text, "%.3g", worst);
    g_notes["exact diff"] = text;
}
#endif

}  // namespace

// Each runs exactly once, in real time. Registration order matters: form 2 fills d.lower before
// Boost checks it, and BM_Exact_Plexo fills d.plexo before the CGAL comparison.
BENCHMARK(BM_Form2_Plexo)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_AllPairs_BoostGraph)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Exact_Plexo)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
#ifdef PLEXO_HAVE_CGAL
BENCHMARK(BM_Exact_CGAL)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
#endif

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    // operator[] inserts a zeroed entry when a benchmark never wrote one, and the > 0 test then
    // skips the line.
    const Timing& all = g_timings["all pairs"];
    // Example: form 2 at 2.0 s and Boost at 7.0 s prints 3.50x faster.
    if (all.plexo > 0 && all.peer > 0)
        std::printf("All pairs (%s): form 2 %.2f s, Boost Graph dijkstra from every vertex %.2f s: "
                    "%.2fx faster (target 3.5x)\n"
                    "  processor time: form 2 %.2f s on all cores, Boost Graph %.2f s: %.2fx less work\n",
                    g_notes["all pairs"].c_str(), all.plexo, all.peer, all.peer / all.plexo, all.plexoCpu,
                    all.peerCpu, all.peerCpu / all.plexoCpu);
    const Timing& ex = g_timings["exact"];
    // Printed only when both exact runs finished. When CGAL is not built in, the peer time stays 0
    // and the line is omitted.
    if (ex.plexo > 0 && ex.peer > 0)
        std::printf("Exact single source (%s): %.3f s, CGAL Surface_mesh_shortest_path %.3f s: "
                    "%.2fx faster (target > 1x); largest relative difference %s (target 1e-6)\n",
                    g_notes["exact"].c_str(), ex.plexo, ex.peer, ex.peer / ex.plexo,
                    g_notes["exact diff"].c_str());
    return 0;
}
