// Exact window propagation: Euclidean distances on planar meshes, unfolded
// distances on a cube, ordering against the graph methods on curved
// meshes, traced paths, stop points and statistics.

#include "numerics/GeodesicAlgorithmDijkstra.h"
#include "numerics/GeodesicAlgorithmExact.h"
#include "numerics/GeodesicAlgorithmSubdivision.h"

#include "numerics/GeodesicFixtures.h"

#include <gtest/gtest.h>

#include <regex>

using namespace geodesic;
using geofix::FlatMesh;

namespace {

GeoMesh& build(GeoMesh& mesh, const FlatMesh& m)
{
    EXPECT_EQ(mesh.Build(m.coords, m.faces), GeoMesh::BuildResult::Ok);
    return mesh;
}

std::vector<double> distancesFrom(GeodesicAlgorithmBase& algorithm, GeoMesh& mesh, unsigned source)
{
    algorithm.RunPropagation({GeoPoint(&mesh.Vertices()[source])});
    std::vector<double> d(mesh.Vertices().size());
    for (size_t k = 0; k < d.size(); ++k)
        algorithm.NearestSource(GeoPoint(&mesh.Vertices()[k]), d[k]);
    return d;
}

double pathLength(const std::vector<GeoPoint>& path)
{
    double length = 0.0;
    for (size_t i = 1; i < path.size(); ++i)
        length += path[i].DistanceTo(path[i - 1]);
    return length;
}

struct PlanarCase {
    const char* name;
    int cells;
    double jitter;
    unsigned seed;
};

class ExactPlanar : public ::testing::TestWithParam<PlanarCase> {};

}  // namespace

// On a convex planar mesh every geodesic is a straight segment.
TEST_P(ExactPlanar, EqualsEuclideanDistance)
{
    const PlanarCase& c = GetParam();
    const FlatMesh m = geofix::square(c.cells, c.jitter, c.seed);
    GeoMesh mesh;
    build(mesh, m);
    GeodesicAlgorithmExact exact(&mesh);
    const unsigned V = static_cast<unsigned>(m.vertexCount());
    for (unsigned s = 0; s < V; s += (V < 120 ? 1 : 37)) {
        const std::vector<double> d = distancesFrom(exact, mesh, s);
        for (unsigned k = 0; k < V; ++k) {
            const double euclid = geofix::distance3(m.vertex(s), m.vertex(k));
            EXPECT_NEAR(d[k], euclid, 1e-9 * std::max(euclid, 1e-300)) << "source " << s << " target " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Squares, ExactPlanar,
                         ::testing::Values(PlanarCase{"regular", 6, 0.0, 1},
                                           PlanarCase{"irregular", 9, 0.3, 3},
                                           PlanarCase{"irregular_fine", 14, 0.3, 11},
                                           PlanarCase{"irregular_finer", 20, 0.3, 4},
                                           PlanarCase{"single_cell", 1, 0.0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// From the corner (0,0,0) of the unit cube a point on a far face is reached
// over one of the two faces that join the corner to it.
TEST(ExactCube, EqualsUnfoldedDistancesFromCorner)
{
    const int n = 6;
    const FlatMesh m = geofix::cube(n);
    GeoMesh mesh;
    build(mesh, m);
    unsigned corner = 0;
    for (unsigned i = 0; i < m.vertexCount(); ++i)
        if (m.vertex(i)[0] == 0 && m.vertex(i)[1] == 0 && m.vertex(i)[2] == 0)
            corner = i;
    GeodesicAlgorithmExact exact(&mesh);
    const std::vector<double> d = distancesFrom(exact, mesh, corner);
    for (unsigned k = 0; k < m.vertexCount(); ++k) {
        const double* p = m.vertex(k);
        double expected;
        if (p[0] == 0 || p[1] == 0 || p[2] == 0) {
            expected = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        } else {
            // On the face where coordinate `a` is 1, with the other two b, c:
            // unfolding over the face of b = 0 or of c = 0.
            const int a = p[0] == 1 ? 0 : (p[1] == 1 ? 1 : 2);
            const double b = p[(a + 1) % 3], cc = p[(a + 2) % 3];
            expected = std::min(std::hypot(1 + b, cc), std::hypot(b, 1 + cc));
        }
        EXPECT_NEAR(d[k], expected, 1e-9 * std::max(expected, 1e-300)) << "vertex " << k;
    }
}

// Between two points of one face of the cube the straight segment is the
// shortest path; across an edge to a neighbouring face the direct unfolding
// is shorter than any path over a third face.
TEST(ExactCube, SameFaceAndAdjacentFaceFromFaceCentre)
{
    const int n = 4;
    const FlatMesh m = geofix::cube(n);
    GeoMesh mesh;
    build(mesh, m);
    unsigned centre = 0;
    for (unsigned i = 0; i < m.vertexCount(); ++i)
        if (m.vertex(i)[0] == 0.5 && m.vertex(i)[1] == 0.5 && m.vertex(i)[2] == 0)
            centre = i;
    GeodesicAlgorithmExact exact(&mesh);
    const std::vector<double> d = distancesFrom(exact, mesh, centre);
    for (unsigned k = 0; k < m.vertexCount(); ++k) {
        const double* p = m.vertex(k);
        if (p[2] == 0) {
            EXPECT_NEAR(d[k], std::hypot(p[0] - 0.5, p[1] - 0.5), 1e-9) << k;
        } else if (p[0] == 0 && p[1] > 0 && p[1] < 1) {  // face x = 0 unfolded to x = -z
            EXPECT_NEAR(d[k], std::hypot(-p[2] - 0.5, p[1] - 0.5), 1e-9) << k;
        }
    }
}

// Window propagation never does worse than paths through the subdivision
// graph, which never do worse than paths along edges.
TEST(ExactCurved, ExactBelowSubdivisionBelowDijkstra)
{
    for (const FlatMesh& m : {geofix::bumps(7), geofix::ellipsoid(2)}) {
        GeoMesh mesh;
        build(mesh, m);
        GeodesicAlgorithmExact exact(&mesh);
        GeodesicAlgorithmSubdivision subdivision(&mesh, 3);
        GeodesicAlgorithmDijkstra dijkstra(&mesh);
        const unsigned V = static_cast<unsigned>(m.vertexCount());
        double gapSum = 0.0;
        for (unsigned s = 0; s < V; ++s) {
            const std::vector<double> e = distancesFrom(exact, mesh, s);
            const std::vector<double> sub = distancesFrom(subdivision, mesh, s);
            const std::vector<double> dij = distancesFrom(dijkstra, mesh, s);
            for (unsigned k = 0; k < V; ++k) {
                const double tol = 1e-12 * (1.0 + dij[k]);
                ASSERT_LE(e[k], sub[k] + tol) << s << " -> " << k;
                ASSERT_LE(sub[k], dij[k] + tol) << s << " -> " << k;
                // No surface path is shorter than the straight line in space.
                ASSERT_GE(e[k], geofix::distance3(m.vertex(s), m.vertex(k)) - tol);
                gapSum += sub[k] - e[k];
            }
        }
        EXPECT_GT(gapSum, 0.0);  // the methods do differ on curved meshes
    }
}

// With a finer subdivision the graph distances approach the exact ones from
// above.
TEST(ExactCurved, FineSubdivisionApproachesExact)
{
    const FlatMesh m = geofix::ellipsoid(2);
    GeoMesh mesh;
    build(mesh, m);
    GeodesicAlgorithmExact exact(&mesh);
    GeodesicAlgorithmSubdivision fine(&mesh, 12);
    for (unsigned s : {0u, 5u, 40u}) {
        const std::vector<double> e = distancesFrom(exact, mesh, s);
        const std::vector<double> f = distancesFrom(fine, mesh, s);
        for (size_t k = 0; k < e.size(); ++k) {
            EXPECT_LE(e[k], f[k] + 1e-12);
            EXPECT_LE(f[k], e[k] * 1.01 + 1e-12) << s << " -> " << k;
        }
    }
}

// A traced path runs from the point to its source, and its length is the
// distance the propagation gave the point.
TEST(ExactTrace, PathEndsAtSourceWithLengthOfDistance)
{
    for (const FlatMesh& m : {geofix::bumps(6), geofix::ellipsoid(2), geofix::cube(3)}) {
        GeoMesh mesh;
        build(mesh, m);
        GeodesicAlgorithmExact exact(&mesh);
        const GeoPoint source(&mesh.Vertices()[3]);
        exact.RunPropagation({source});
        for (size_t k = 0; k < mesh.Vertices().size(); k += 3) {
            const GeoPoint target(&mesh.Vertices()[k]);
            double d;
            ASSERT_EQ(exact.NearestSource(target, d), 0u);
            std::vector<GeoPoint> path;
            exact.TracePath(target, path);
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(path.front().DistanceTo(target), 0.0);
            EXPECT_EQ(path.back().DistanceTo(source), 0.0) << k;
            EXPECT_NEAR(pathLength(path), d, 1e-6 * std::max(d, 1e-3)) << k;
        }
        // A point inside a face too.
        const GeoFace& f = mesh.Faces()[mesh.Faces().size() / 2];
        double c[3] = {0, 0, 0};
        for (unsigned v = 0; v < 3; ++v)
            for (int i = 0; i < 3; ++i)
                c[i] += f.vertex(v)->xyz()[i] / 3.0;
        const GeoPoint inside(c[0], c[1], c[2], &f);
        double d;
        exact.NearestSource(inside, d);
        std::vector<GeoPoint> path;
        exact.TracePath(inside, path);
        ASSERT_GE(path.size(), 2u);
        EXPECT_EQ(path.back().DistanceTo(source), 0.0);
        EXPECT_NEAR(pathLength(path), d, 1e-6 * d);
    }
}

// Two sources: every vertex takes the nearer one and its index.
TEST(ExactSources, NearestOfSeveralSources)
{
    const FlatMesh m = geofix::square(8, 0.3, 5);
    GeoMesh mesh;
    build(mesh, m);
    GeodesicAlgorithmExact exact(&mesh);
    const unsigned a = 10, b = static_cast<unsigned>(m.vertexCount()) - 12;
    exact.RunPropagation({GeoPoint(&mesh.Vertices()[a]), GeoPoint(&mesh.Vertices()[b])});
    for (unsigned k = 0; k < m.vertexCount(); ++k) {
        const double da = geofix::distance3(m.vertex(k), m.vertex(a));
        const double db = geofix::distance3(m.vertex(k), m.vertex(b));
        double d;
        const unsigned s = exact.NearestSource(GeoPoint(&mesh.Vertices()[k]), d);
        EXPECT_NEAR(d, std::min(da, db), 1e-9);
        if (std::fabs(da - db) > 1e-6) {
            EXPECT_EQ(s, da < db ? 0u : 1u) << k;
        }
    }
}

// A source inside a face and one on an edge give straight-line distances on
// a plane as well.
TEST(ExactSources, FaceAndEdgePointSources)
{
    const FlatMesh m = geofix::square(7, 0.3, 9);
    GeoMesh mesh;
    build(mesh, m);
    GeodesicAlgorithmExact exact(&mesh);
    const GeoFace& f = mesh.Faces()[31];
    const double* p0 = f.vertex(0)->xyz();
    const double* p1 = f.vertex(1)->xyz();
    const double* p2 = f.vertex(2)->xyz();
    const GeoPoint inFace(0.2 * p0[0] + 0.5 * p1[0] + 0.3 * p2[0], 0.2 * p0[1] + 0.5 * p1[1] + 0.3 * p2[1],
                          0.0, &f);
    const GeoPoint onEdge(&mesh.Edges()[40], 0.35);
    for (const GeoPoint& s : {inFace, onEdge}) {
        exact.RunPropagation({s});
        for (const GeoVertex& v : mesh.Vertices()) {
            double d;
            exact.NearestSource(GeoPoint(&v), d);
            EXPECT_NEAR(d, s.DistanceTo(&v), 1e-9);
        }
    }
}

// Stop points end the propagation early without changing their distances.
TEST(ExactStop, StopPointsSettleBeforeTheEnd)
{
    const FlatMesh m = geofix::bumps(10);
    GeoMesh mesh;
    build(mesh, m);
    GeodesicAlgorithmExact full(&mesh), stopped(&mesh);
    const GeoPoint source(&mesh.Vertices()[0]);
    full.RunPropagation({source});
    EXPECT_EQ(full.ReachedDistance(), kInfinity);
    const std::vector<GeoPoint> stops{GeoPoint(&mesh.Vertices()[1]), GeoPoint(&mesh.Vertices()[12])};
    stopped.RunPropagation({source}, kInfinity, &stops);
    EXPECT_LT(stopped.ReachedDistance(), kInfinity);
    EXPECT_LT(stopped.PopCount(), full.PopCount());
    for (const GeoPoint& p : stops) {
        double a, b;
        full.NearestSource(p, a);
        stopped.NearestSource(p, b);
        EXPECT_EQ(a, b);
    }
    // Vertices beyond the reached distance count as unreached.
    double far;
    EXPECT_EQ(stopped.NearestSource(GeoPoint(&mesh.Vertices().back()), far), kNoSource);
    EXPECT_EQ(far, kInfinity);

    // A finite maximum distance: everything closer is final.
    GeodesicAlgorithmExact limited(&mesh);
    limited.RunPropagation({source}, 0.3);
    EXPECT_GE(limited.ReachedDistance(), 0.3);
    for (const GeoVertex& v : mesh.Vertices()) {
        double a, b;
        full.NearestSource(GeoPoint(&v), a);
        limited.NearestSource(GeoPoint(&v), b);
        if (a < 0.3) {
            EXPECT_EQ(a, b);
        }
    }
}

TEST(ExactStats, PrintStatsLines)
{
    const FlatMesh m = geofix::square(3);
    GeoMesh mesh;
    build(mesh, m);
    GeodesicAlgorithmExact exact(&mesh);
    exact.RunPropagation({GeoPoint(&mesh.Vertices()[0])});
    EXPECT_GT(exact.PopCount(), 0u);
    EXPECT_GT(exact.MaxQueueSize(), 0u);
    EXPECT_GE(exact.WindowCount(), mesh.Edges().size());
    ::testing::internal::CaptureStdout();
    exact.PrintStats();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::regex pattern(
        "propagation step took [0-9.e+-]+ seconds \n"
        "uses about [0-9.e+-]+Mb of memory\n"
        "[0-9]+ total intervals, or [0-9.e+-]+ intervals per edge\n"
        "maximum interval queue size is [0-9]+\n"
        "number of interval propagations is [0-9]+\n");
    EXPECT_TRUE(std::regex_match(out, pattern)) << out;
    EXPECT_NE(out.find(std::to_string(exact.PopCount()) + "\n"), std::string::npos);
    EXPECT_EQ(exact.AlgorithmName(), "exact");
}

// Zero-area triangles and coincident vertices must neither hang nor give
// distances below the straight line or NaN.
TEST(ExactDegenerate, SliversAndCoincidentVerticesStaySane)
{
    FlatMesh sliver;
    sliver.add(0, 0, 0), sliver.add(1, 0, 0), sliver.add(0.5, 0, 0), sliver.add(0.5, 1, 0), sliver.add(0.5, -1, 0.2);
    sliver.face(0, 1, 2);  // collinear corners
    sliver.face(0, 2, 3), sliver.face(2, 1, 3), sliver.face(1, 0, 4);
    FlatMesh twin = geofix::square(3);
    twin.add(0, 0, 0);  // vertex 16 on top of vertex 0, below the border edge 0-1
    twin.face(1, 0, 16);
    for (const FlatMesh& m : {sliver, twin}) {
        GeoMesh mesh;
        ASSERT_EQ(mesh.Build(m.coords, m.faces), GeoMesh::BuildResult::Ok);
        GeodesicAlgorithmExact exact(&mesh);
        GeodesicAlgorithmDijkstra dijkstra(&mesh);
        GeodesicAlgorithmSubdivision subdivision(&mesh, 3);
        for (unsigned s = 0; s < m.vertexCount(); ++s) {
            for (GeodesicAlgorithmBase* algorithm :
                 std::initializer_list<GeodesicAlgorithmBase*>{&exact, &dijkstra, &subdivision}) {
                const std::vector<double> d = distancesFrom(*algorithm, mesh, s);
                for (unsigned k = 0; k < d.size(); ++k) {
                    ASSERT_FALSE(std::isnan(d[k])) << algorithm->AlgorithmName() << " " << s << " -> " << k;
                    ASSERT_LT(d[k], 1e100);
                    ASSERT_GE(d[k], geofix::distance3(m.vertex(s), m.vertex(k)) - 1e-12);
                }
            }
        }
    }
}

// Two fans that touch only at one vertex: paths pass through that vertex,
// as they do along the edges for Dijkstra.
TEST(ExactFans, DistanceCrossesVertexJoiningTwoFans)
{
    FlatMesh m;
    m.add(0, 0, 0);                                  // the shared vertex
    m.add(1, 0, 0), m.add(1, 1, 0), m.add(0.5, 1.5, 0);  // fan 1: faces 0, 1
    m.add(-1, 0, 0.5), m.add(-1, -1, 0.2);              // fan 2: face 2
    m.face(0, 1, 2), m.face(0, 2, 3), m.face(0, 4, 5);
    GeoMesh mesh;
    ASSERT_EQ(mesh.Build(m.coords, m.faces), GeoMesh::BuildResult::Ok);
    EXPECT_TRUE(mesh.Vertices()[0].JoinsSeveralFans());
    for (unsigned v = 1; v < 6; ++v)
        EXPECT_FALSE(mesh.Vertices()[v].JoinsSeveralFans()) << v;
    GeodesicAlgorithmExact exact(&mesh);
    GeodesicAlgorithmDijkstra dijkstra(&mesh);
    for (unsigned s : {1u, 3u, 5u}) {
        const std::vector<double> e = distancesFrom(exact, mesh, s);
        const std::vector<double> g = distancesFrom(dijkstra, mesh, s);
        for (unsigned k = 0; k < 6; ++k) {
            const bool sameFan = (s < 4) == (k < 4) || k == 0;
            const double expected = sameFan ? geofix::distance3(m.vertex(s), m.vertex(k))
                                            : geofix::distance3(m.vertex(s), m.vertex(0)) +
                                                  geofix::distance3(m.vertex(0), m.vertex(k));
            EXPECT_NEAR(e[k], expected, 1e-12) << s << " -> " << k;
            EXPECT_LE(e[k], g[k] + 1e-12);
        }
        // The traced path from the other fan runs through the shared vertex.
        const unsigned target = s < 4 ? 5 : 2;
        std::vector<GeoPoint> path;
        exact.TracePath(GeoPoint(&mesh.Vertices()[target]), path);
        ASSERT_GE(path.size(), 3u);
        EXPECT_NEAR(pathLength(path), e[target], 1e-12);
        EXPECT_EQ(path.back().BaseElement(), &mesh.Vertices()[s]);
    }
}
