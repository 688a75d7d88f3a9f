// GeoMesh construction: element ids and adjacency orders, edges from the
// sorted side records, corner angles, saddle/boundary flags, rejected input.

#include "numerics/GeoMesh.h"

#include "numerics/GeodesicFixtures.h"

#include <gtest/gtest.h>

using namespace geodesic;
using geofix::FlatMesh;

TEST(GeoMesh, TetrahedronAdjacency)
{
    FlatMesh m;
    m.add(0, 0, 0), m.add(1, 0, 0), m.add(0, 1, 0), m.add(0, 0, 1);
    m.face(0, 2, 1), m.face(0, 1, 3), m.face(0, 3, 2), m.face(1, 2, 3);
    GeoMesh mesh;
    ASSERT_EQ(mesh.Build(m.coords, m.faces), GeoMesh::BuildResult::Ok);
    ASSERT_EQ(mesh.Vertices().size(), 4u);
    ASSERT_EQ(mesh.Faces().size(), 4u);
    ASSERT_EQ(mesh.Edges().size(), 6u);

    // Edges follow the sorted (smaller, larger) vertex pairs.
    const unsigned pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (unsigned e = 0; e < 6; ++e) {
        const GeoEdge& edge = mesh.Edges()[e];
        EXPECT_EQ(edge.id(), static_cast<int>(e));
        EXPECT_EQ(edge.type(), EDGE);
        EXPECT_EQ(edge.va()->id(), static_cast<int>(pairs[e][0]));
        EXPECT_EQ(edge.vb()->id(), static_cast<int>(pairs[e][1]));
        EXPECT_EQ(edge.AdjacentFaces().size(), 2u);
        EXPECT_LT(edge.AdjacentFaces()[0]->id(), edge.AdjacentFaces()[1]->id());
        EXPECT_DOUBLE_EQ(edge.length(), geofix::distance3(m.vertex(pairs[e][0]), m.vertex(pairs[e][1])));
    }
    for (const GeoVertex& v : mesh.Vertices()) {
        EXPECT_EQ(v.type(), VERTEX);
        ASSERT_EQ(v.AdjacentFaces().size(), 3u);
        ASSERT_EQ(v.AdjacentEdges().size(), 3u);
        for (unsigned k = 1; k < 3; ++k) {
            EXPECT_LT(v.AdjacentFaces()[k - 1]->id(), v.AdjacentFaces()[k]->id());
            EXPECT_LT(v.AdjacentEdges()[k - 1]->id(), v.AdjacentEdges()[k]->id());
        }
        EXPECT_FALSE(v.SaddleOrBoundary());  // convex corners of a closed surface
    }
    for (const GeoFace& f : mesh.Faces()) {
        EXPECT_EQ(f.type(), FACE);
        for (unsigned k = 0; k < 3; ++k)
            EXPECT_EQ(f.vertex(k)->id(), static_cast<int>(m.faces[3 * f.id() + k]));
        EXPECT_LT(f.edge(0)->id(), f.edge(1)->id());
        EXPECT_LT(f.edge(1)->id(), f.edge(2)->id());
        EXPECT_NEAR(f.angle(0) + f.angle(1) + f.angle(2), M_PI, 1e-12);
    }
    // Face 3 = (1, 2, 3), equilateral with side sqrt(2).
    for (unsigned k = 0; k < 3; ++k)
        EXPECT_NEAR(mesh.Faces()[3].angle(k), M_PI / 3, 1e-12);
    // Face 0 = (0, 2, 1): right angle at vertex 0.
    EXPECT_NEAR(mesh.Faces()[0].angle(0), M_PI / 2, 1e-12);
    EXPECT_NEAR(mesh.Faces()[0].VertexAngle(&mesh.Vertices()[2]), M_PI / 4, 1e-12);
}

TEST(GeoMesh, BoundaryFlatAndSaddleFlags)
{
    // Flat 2x2 grid: the centre vertex has an angle sum of exactly 2*pi,
    // above the threshold 2*pi - 1e-5, so it counts as a saddle too.
    const FlatMesh flat = geofix::square(2);
    GeoMesh mesh;
    ASSERT_EQ(mesh.Build(flat.coords, flat.faces), GeoMesh::BuildResult::Ok);
    for (const GeoVertex& v : mesh.Vertices())
        EXPECT_TRUE(v.SaddleOrBoundary()) << v.id();
    unsigned boundaryEdges = 0;
    for (const GeoEdge& e : mesh.Edges())
        boundaryEdges += e.IsBoundary() ? 1 : 0;
    EXPECT_EQ(boundaryEdges, 8u);

    // Lifting the centre makes it a cone tip (sum below 2*pi): not flagged,
    // while the border vertices stay flagged as boundary vertices.
    FlatMesh cone = flat;
    cone.coords[3 * 4 + 2] = 0.3;
    ASSERT_EQ(mesh.Build(cone.coords, cone.faces), GeoMesh::BuildResult::Ok);
    EXPECT_FALSE(mesh.Vertices()[4].SaddleOrBoundary());
    EXPECT_TRUE(mesh.Vertices()[0].SaddleOrBoundary());

    // A closed surface has no boundary; the ellipsoid's vertices are convex.
    const FlatMesh closed = geofix::ellipsoid(1);
    ASSERT_EQ(mesh.Build(closed.coords, closed.faces), GeoMesh::BuildResult::Ok);
    for (const GeoEdge& e : mesh.Edges())
        EXPECT_FALSE(e.IsBoundary());
    for (const GeoVertex& v : mesh.Vertices())
        EXPECT_FALSE(v.SaddleOrBoundary());

    // A saddle: the centre of a grid pushed up and down alternately.
    FlatMesh saddle = geofix::square(2);
    const double heights[9] = {0.0, 0.4, 0.0, -0.4, 0.0, -0.4, 0.0, 0.4, 0.0};  // z ~ y^2 - x^2
    for (int i = 0; i < 9; ++i)
        saddle.coords[3 * i + 2] = heights[i];
    ASSERT_EQ(mesh.Build(saddle.coords, saddle.faces), GeoMesh::BuildResult::Ok);
    double sum = 0;
    for (unsigned k = 0; k < mesh.Vertices()[4].AdjacentFaces().size(); ++k)
        sum += mesh.Vertices()[4].AdjacentFaces()[k]->VertexAngle(&mesh.Vertices()[4]);
    EXPECT_GT(sum, 2 * M_PI);
    EXPECT_TRUE(mesh.Vertices()[4].SaddleOrBoundary());
}

TEST(GeoMesh, DegenerateTriangleAnglesStayFinite)
{
    FlatMesh m;  // three collinear points: a flat, zero-area triangle
    m.add(0, 0, 0), m.add(1, 0, 0), m.add(2, 0, 0);
    m.face(0, 1, 2);
    GeoMesh mesh;
    ASSERT_EQ(mesh.Build(m.coords, m.faces), GeoMesh::BuildResult::Ok);
    const GeoFace& f = mesh.Faces()[0];
    EXPECT_NEAR(f.angle(0), 0.0, 1e-7);
    EXPECT_NEAR(f.angle(1), M_PI, 1e-7);
    EXPECT_NEAR(f.angle(2), 0.0, 1e-7);
}

struct RejectCase {
    const char* name;
    std::vector<unsigned> faces;
    GeoMesh::BuildResult result;
};

class GeoMeshRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(GeoMeshRejects, LeavesEmptyMesh)
{
    const std::vector<double> coords = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    GeoMesh mesh;
    std::string why;
    EXPECT_EQ(mesh.Build(coords, GetParam().faces, &why), GetParam().result);
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(mesh.Vertices().empty());
    EXPECT_TRUE(mesh.Edges().empty());
    EXPECT_TRUE(mesh.Faces().empty());
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, GeoMeshRejects,
    ::testing::Values(
        // Three faces on the pair (0, 1): a fin.
        RejectCase{"three_faces_on_one_side", {0, 1, 2, 1, 0, 3, 0, 1, 4}, GeoMesh::BuildResult::NotManifold},
        RejectCase{"four_faces_on_one_side", {0, 1, 2, 1, 0, 3, 0, 1, 4, 1, 0, 2},
                   GeoMesh::BuildResult::NotManifold},
        RejectCase{"index_out_of_range", {0, 1, 5}, GeoMesh::BuildResult::BadInput},
        RejectCase{"vertex_twice", {0, 1, 1}, GeoMesh::BuildResult::BadInput},
        RejectCase{"partial_face", {0, 1}, GeoMesh::BuildResult::BadInput}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeoMesh, PointsOnElements)
{
    const FlatMesh m = geofix::square(1);
    GeoMesh mesh;
    ASSERT_EQ(mesh.Build(m.coords, m.faces), GeoMesh::BuildResult::Ok);
    const GeoPoint v(&mesh.Vertices()[3]);
    EXPECT_EQ(v.type(), VERTEX);
    EXPECT_EQ(v.x(), m.vertex(3)[0]);
    EXPECT_EQ(v.y(), m.vertex(3)[1]);
    const GeoEdge& e = mesh.Edges()[0];
    const GeoPoint onEdge(&e, 0.25);
    EXPECT_EQ(onEdge.type(), EDGE);
    EXPECT_NEAR(onEdge.DistanceTo(e.va()), 0.25 * e.length(), 1e-15);
    EXPECT_EQ(GeoPoint().type(), UNDEFINED_POINT);
}
