// Graph algorithms: Dijkstra distances and queue ties, subdivision node
// layout and neighbours, stop points, traced paths, statistics, names.

#include "numerics/GeodesicAlgorithmDijkstra.h"
#include "numerics/GeodesicAlgorithmSubdivision.h"

#include "numerics/GeodesicFixtures.h"

#include <gtest/gtest.h>

#include <regex>

using namespace geodesic;
using geofix::FlatMesh;

namespace {

// A rhombus source-A-B-X with no edge source-X: X is at the same distance
// 2 through A and through B, whichever ids they carry.
FlatMesh rhombus(unsigned idA, unsigned idB)
{
    FlatMesh m;
    m.coords.assign(12, 0.0);
    auto put = [&](unsigned id, double x, double y) {
        m.coords[3 * id] = x;
        m.coords[3 * id + 1] = y;
    };
    put(0, 0, 0);  // source
    put(idA, 1, 0);
    put(idB, 0, 1);
    put(3, 1.2, 1.2);  // X, farther than 1 from A and B alike
    m.face(0, idA, idB);
    m.face(idA, 3, idB);
    return m;
}

}  // namespace

TEST(Dijkstra, EqualDistancesPopInVertexIdOrder)
{
    for (auto [a, b] : {std::pair<unsigned, unsigned>{1, 2}, {2, 1}}) {
        const FlatMesh m = rhombus(a, b);
        GeoMesh mesh;
        ASSERT_EQ(mesh.Build(m.coords, m.faces), GeoMesh::BuildResult::Ok);
        GeodesicAlgorithmDijkstra dijkstra(&mesh);
        dijkstra.RunPropagation({GeoPoint(&mesh.Vertices()[0])});
        // A and B both sit at distance 1; the smaller id pops first and so
        // becomes X's previous node.
        EXPECT_EQ(dijkstra.Nodes()[3].previous, 1u);
        std::vector<GeoPoint> path;
        dijkstra.TracePath(GeoPoint(&mesh.Vertices()[3]), path);
        ASSERT_EQ(path.size(), 3u);
        EXPECT_EQ(path[1].BaseElement(), &mesh.Vertices()[1]);
        EXPECT_EQ(path[2].BaseElement(), &mesh.Vertices()[0]);
    }
}

TEST(Dijkstra, EqualDistancesToTwoSourcesGoToTheFirstPopped)
{
    // Vertex 1 lies halfway between sources 0 and 2 on a strip.
    FlatMesh m;
    m.add(0, 0, 0), m.add(1, 0, 0), m.add(2, 0, 0), m.add(1, 1, 0);
    m.face(0, 1, 3), m.face(1, 2, 3);
    GeoMesh mesh;
    ASSERT_EQ(mesh.Build(m.coords, m.faces), GeoMesh::BuildResult::Ok);
    GeodesicAlgorithmDijkstra dijkstra(&mesh);
    // Sources listed as (vertex 2, vertex 0): vertex 0's node pops first.
    dijkstra.RunPropagation({GeoPoint(&mesh.Vertices()[2]), GeoPoint(&mesh.Vertices()[0])});
    double d;
    EXPECT_EQ(dijkstra.NearestSource(GeoPoint(&mesh.Vertices()[1]), d), 1u);
    EXPECT_EQ(d, 1.0);
}

TEST(Dijkstra, DistancesAlongEdgesAndStops)
{
    const FlatMesh m = geofix::square(4);  // unit square, cells of 1/4
    GeoMesh mesh;
    ASSERT_EQ(mesh.Build(m.coords, m.faces), GeoMesh::BuildResult::Ok);
    GeodesicAlgorithmDijkstra dijkstra(&mesh);
    dijkstra.RunPropagation({GeoPoint(&mesh.Vertices()[0])});
    double d;
    // Along the bottom row: straight along edges.
    EXPECT_DOUBLE_EQ((dijkstra.NearestSource(GeoPoint(&mesh.Vertices()[4]), d), d), 1.0);
    // Opposite corner 24: the cells on the main diagonal carry it as an edge.
    dijkstra.NearestSource(GeoPoint(&mesh.Vertices()[24]), d);
    EXPECT_NEAR(d, std::sqrt(2.0), 1e-15);
    // (1, 0) -> (0.25 * 4, 0.25 * 1) = vertex 9 needs a detour along edges.
    dijkstra.NearestSource(GeoPoint(&mesh.Vertices()[9]), d);
    EXPECT_NEAR(d, 0.75 + std::sqrt(2.0) / 4, 1e-15);
    EXPECT_EQ(dijkstra.ReachedDistance(), kInfinity);

    // A stop point near the source ends the propagation early.
    const std::vector<GeoPoint> stops{GeoPoint(&mesh.Vertices()[1])};
    dijkstra.RunPropagation({GeoPoint(&mesh.Vertices()[0])}, kInfinity, &stops);
    EXPECT_LT(dijkstra.ReachedDistance(), 1.0);
    EXPECT_DOUBLE_EQ((dijkstra.NearestSource(GeoPoint(&mesh.Vertices()[1]), d), d), 0.25);
    EXPECT_EQ(dijkstra.NearestSource(GeoPoint(&mesh.Vertices()[24]), d), kNoSource);
    EXPECT_EQ(d, kInfinity);
    ASSERT_EQ(dijkstra.StopVertices().size(), 1u);
    EXPECT_EQ(dijkstra.StopVertices()[0].first, &mesh.Vertices()[1]);
    EXPECT_EQ(dijkstra.StopVertices()[0].second, 0.0);
}

TEST(Dijkstra, StopPointOnEdgeAndFaceUseNearestSeenVertex)
{
    const FlatMesh m = geofix::square(2);
    GeoMesh mesh;
    ASSERT_EQ(mesh.Build(m.coords, m.faces), GeoMesh::BuildResult::Ok);
    GeodesicAlgorithmDijkstra dijkstra(&mesh);
    const GeoEdge& e = mesh.Edges()[0];
    const GeoFace& f = mesh.Faces()[0];
    const std::vector<GeoPoint> stops{GeoPoint(&e, 0.9),
                                      GeoPoint(0.9 * f.vertex(1)->x() + 0.05 * (f.vertex(0)->x() + f.vertex(2)->x()),
                                               0.9 * f.vertex(1)->y() + 0.05 * (f.vertex(0)->y() + f.vertex(2)->y()),
                                               0.0, &f)};
    dijkstra.RunPropagation({GeoPoint(&mesh.Vertices()[8])}, kInfinity, &stops);
    ASSERT_EQ(dijkstra.StopVertices().size(), 2u);
    EXPECT_EQ(dijkstra.StopVertices()[0].first, e.vb());
    EXPECT_NEAR(dijkstra.StopVertices()[0].second, 0.1 * e.length(), 1e-15);
    EXPECT_EQ(dijkstra.StopVertices()[1].first, f.vertex(1));
}

TEST(Subdivision, NodeLayoutAndNeighbours)
{
    const FlatMesh m = geofix::square(1);  // 4 vertices, 5 edges, 2 faces
    GeoMesh mesh;
    ASSERT_EQ(mesh.Build(m.coords, m.faces), GeoMesh::BuildResult::Ok);
    const unsigned L = 3;
    GeodesicAlgorithmSubdivision sub(&mesh, L);
    ASSERT_EQ(sub.Nodes().size(), 4u + 5u * L);
    for (const GeoEdge& e : mesh.Edges())
        for (unsigned j = 0; j < L; ++j) {
            const SubdivisionNode& n = sub.Nodes()[4 + e.id() * L + j];
            EXPECT_EQ(n.base, &e);
            EXPECT_DOUBLE_EQ(n.t, (j + 1) / 4.0);
            EXPECT_NEAR(GeoPoint(n.position[0], n.position[1], n.position[2], nullptr).DistanceTo(e.va()),
                        n.t * e.length(), 1e-15);
        }
    std::vector<unsigned> nodes;
    sub.NodesNearPoint(&mesh.Faces()[0], nodes);
    EXPECT_EQ(nodes.size(), 3u + 3u * L);
    sub.NodesNearPoint(&mesh.Edges()[2], nodes);
    EXPECT_EQ(nodes.size(), L + 2u);
    sub.NodesNearPoint(&mesh.Vertices()[1], nodes);
    EXPECT_EQ(nodes, std::vector<unsigned>{1});

    // Before any propagation every node is unreached, so all neighbours count.
    std::vector<double> weights;
    const GeoVertex& v0 = mesh.Vertices()[0];
    sub.NodeNeighbours(0, nodes, weights, 0.0);
    const size_t expected = v0.AdjacentEdges().size() * (L + 1) + v0.AdjacentFaces().size() * L;
    EXPECT_EQ(nodes.size(), expected);
    for (size_t k = 0; k < nodes.size(); ++k)
        EXPECT_NEAR(weights[k], geofix::distance3(sub.Nodes()[nodes[k]].position, v0.xyz()), 1e-15);
    // An edge node on the shared diagonal sees both faces but not its own edge.
    const GeoEdge* diagonal = nullptr;
    for (const GeoEdge& e : mesh.Edges())
        if (!e.IsBoundary())
            diagonal = &e;
    ASSERT_NE(diagonal, nullptr);
    const unsigned firstOnDiagonal = 4 + diagonal->id() * L;
    sub.NodeNeighbours(firstOnDiagonal, nodes, weights, 0.0);
    EXPECT_EQ(nodes.size(), 2u + 2u * (2u * L + 1u));
    for (unsigned n : nodes)
        EXPECT_NE(sub.Nodes()[n].base, diagonal);
}

TEST(Subdivision, TracePathFollowsNodes)
{
    const FlatMesh m = geofix::bumps(5);
    GeoMesh mesh;
    ASSERT_EQ(mesh.Build(m.coords, m.faces), GeoMesh::BuildResult::Ok);
    GeodesicAlgorithmSubdivision sub(&mesh, 2);
    const GeoPoint source(&mesh.Vertices()[0]);
    sub.RunPropagation({source});
    const GeoPoint target(&mesh.Vertices()[mesh.Vertices().size() - 1]);
    double d;
    ASSERT_EQ(sub.NearestSource(target, d), 0u);
    std::vector<GeoPoint> path;
    sub.TracePath(target, path);
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.front().BaseElement(), target.BaseElement());
    EXPECT_EQ(path.back().BaseElement(), source.BaseElement());
    double length = 0;
    for (size_t i = 1; i < path.size(); ++i)
        length += path[i].DistanceTo(path[i - 1]);
    EXPECT_NEAR(length, d, 1e-12);
    EXPECT_EQ(sub.AlgorithmName(), "subdivision");
}

TEST(GraphStats, PrintStatsAndNames)
{
    const FlatMesh m = geofix::square(2);
    GeoMesh mesh;
    ASSERT_EQ(mesh.Build(m.coords, m.faces), GeoMesh::BuildResult::Ok);
    GeodesicAlgorithmDijkstra dijkstra(&mesh);
    GeodesicAlgorithmSubdivision sub(&mesh, 3);
    EXPECT_EQ(dijkstra.AlgorithmName(), "dijkstra");
    EXPECT_EQ(dijkstra.Type(), GeodesicAlgorithmBase::DIJKSTRA);
    EXPECT_EQ(sub.Type(), GeodesicAlgorithmBase::SUBDIVISION);
    dijkstra.RunPropagation({GeoPoint(&mesh.Vertices()[0])});
    ::testing::internal::CaptureStdout();
    dijkstra.PrintStats();
    sub.PrintStats();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // 9 nodes * 24 bytes; 9 + 16 * 3 = 57 nodes * 56 bytes.
    const std::regex pattern(
        "propagation step took [0-9.e+-]+ seconds \nuses about 0.000216Mb of memory\n"
        "propagation step took 0 seconds \nuses about 0.003192Mb of memory\n");
    EXPECT_TRUE(std::regex_match(out, pattern)) << out;
}

// A base object whose type no concrete class set.
TEST(GraphStats, UndefinedNameOfBareBase)
{
    struct Bare : GeodesicAlgorithmBase {
        using GeodesicAlgorithmBase::GeodesicAlgorithmBase;
        void RunPropagation(const std::vector<GeoPoint>&, double, const std::vector<GeoPoint>*) override {}
        void TracePath(const GeoPoint&, std::vector<GeoPoint>&) override {}
        unsigned NearestSource(const GeoPoint&, double& d) override { return d = kInfinity, kNoSource; }
    };
    GeoMesh mesh;
    Bare bare(&mesh);
    EXPECT_EQ(bare.AlgorithmName(), "undefined");
    EXPECT_EQ(bare.Type(), GeodesicAlgorithmBase::UNDEFINED_ALGORITHM);
}
