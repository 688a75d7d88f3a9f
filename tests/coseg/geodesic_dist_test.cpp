// CGeodesicDist: Init outcomes and messages, the four matrix forms, two
// components, rejected meshes and indices, and equal results for one and
// several worker threads.

#include "coseg/GeodesicDist.h"

#include "numerics/GeoMesh.h"
#include "numerics/GeodesicFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using geofix::FlatMesh;

namespace {

std::string captured(const std::function<void()>& run)
{
    ::testing::internal::CaptureStdout();
    run();
    return ::testing::internal::GetCapturedStdout();
}

struct Loaded {
    Tri::CTriMesh mesh;
    FlatMesh flat;  // coordinates as the wrapper sees them (float)
    explicit Loaded(const FlatMesh& m) : flat(geofix::roundedToFloat(m)) { geofix::fillTriMesh(mesh, m); }
};

}  // namespace

TEST(GeodesicDist, InitOutcomesAndMessages)
{
    CGeodesicDist none(nullptr);
    EXPECT_EQ(captured([&] { EXPECT_EQ(none.Init(), -1); }), "  * Init: no mesh info.!\n");

    Loaded l(geofix::square(2));
    CGeodesicDist undefined(&l.mesh);
    undefined.SetAlgorithmType(7);
    EXPECT_EQ(captured([&] { EXPECT_EQ(undefined.Init(), 0); }), "  * Init: Undefined Algorithm Type!\n");
    std::vector<std::vector<double>> out{{1.0}};
    EXPECT_EQ(captured([&] { EXPECT_EQ(undefined.BuildGeoDistMatrix({0}, out), -1); }),
              "  * BuildGeoDistMatrix: not initiated!\n");
    EXPECT_EQ(out, (std::vector<std::vector<double>>{{1.0}}));  // untouched

    CGeodesicDist fresh(&l.mesh);  // never initialised
    std::vector<std::vector<float>> lower;
    EXPECT_EQ(captured([&] { EXPECT_EQ(fresh.BuildGeoDistMatrix(lower), -1); }),
              "  * BuildGeoDistMatrix: not initiated!\n");

    for (int type : {0, 1, 2}) {
        CGeodesicDist gd(&l.mesh);
        gd.SetAlgorithmType(type);
        EXPECT_EQ(captured([&] { EXPECT_EQ(gd.Init(), 0); }), "");
        ASSERT_NE(gd.Algorithm(), nullptr);
        EXPECT_EQ(static_cast<int>(gd.Algorithm()->Type()), type);
    }
    // Default type is exact; re-initialising with another type switches.
    CGeodesicDist gd(&l.mesh);
    ASSERT_EQ(gd.Init(), 0);
    EXPECT_EQ(gd.Algorithm()->AlgorithmName(), "exact");
    gd.SetAlgorithmType(1);
    ASSERT_EQ(gd.Init(), 0);
    EXPECT_EQ(gd.Algorithm()->AlgorithmName(), "dijkstra");
    gd.SetAlgorithmType(3);
    captured([&] { EXPECT_EQ(gd.Init(), 0); });
    EXPECT_EQ(gd.Algorithm(), nullptr);
}

// A fin of three triangles on one side would overrun the edge table.
TEST(GeodesicDist, NotManifoldMeshIsRefused)
{
    FlatMesh fin;
    fin.add(0, 0, 0), fin.add(1, 0, 0), fin.add(0, 1, 0), fin.add(0, -1, 0), fin.add(0, 0, 1);
    fin.face(0, 1, 2), fin.face(1, 0, 3), fin.face(0, 1, 4);
    Loaded l(fin);
    CGeodesicDist gd(&l.mesh);
    gd.SetAlgorithmType(1);
    const std::string message = captured([&] { EXPECT_EQ(gd.Init(), -1); });
    EXPECT_NE(message.find("  * Init: mesh is not manifold"), std::string::npos) << message;
    std::vector<std::vector<double>> out;
    EXPECT_EQ(captured([&] { EXPECT_EQ(gd.BuildGeoDistMatrix({0, 1}, out, CGeodesicDist::Pairwise{}), -1); }),
              "  * BuildGeoDistMatrix: not initiated!\n");
    EXPECT_TRUE(out.empty());

    // A triangle corner outside the vertex array is refused as well.
    Loaded bad(geofix::square(1));
    bad.mesh.m_pTriangles[1].m_vIdx[2] = 9;
    CGeodesicDist gd2(&bad.mesh);
    const std::string badMessage = captured([&] { EXPECT_EQ(gd2.Init(), -1); });
    EXPECT_NE(badMessage.find("  * Init: invalid mesh"), std::string::npos) << badMessage;
}

TEST(GeodesicDist, VertexIndexOutOfRangeFails)
{
    Loaded l(geofix::square(2));
    CGeodesicDist gd(&l.mesh);
    ASSERT_EQ(gd.Init(), 0);
    std::vector<std::vector<double>> out;
    const std::string message = captured([&] { EXPECT_EQ(gd.BuildGeoDistMatrix({0, 9}, out), -1); });
    EXPECT_EQ(message, "  * BuildGeoDistMatrix: vertex index 9 out of range!\n");
    captured([&] { EXPECT_EQ(gd.BuildGeoDistMatrix({0}, {-1}, out), -1); });
}

class GeodesicDistForms : public ::testing::TestWithParam<int> {};

// The four forms on one connected curved mesh, for each algorithm.
TEST_P(GeodesicDistForms, ShapesAndAgreement)
{
    Loaded l(geofix::bumps(5));
    const int V = l.mesh.m_nVertices;
    CGeodesicDist gd(&l.mesh);
    gd.SetAlgorithmType(GetParam());
    ASSERT_EQ(gd.Init(), 0);

    // Graph methods settle values for good; exact windows may still be
    // re-cut at a settled vertex by rounding-level amounts.
    const double tol = GetParam() == 0 ? 1e-9 : 0.0;
    std::vector<int> all(V);
    for (int i = 0; i < V; ++i)
        all[i] = i;
    std::vector<std::vector<double>> full;
    ASSERT_EQ(gd.BuildGeoDistMatrix(all, full), 0);
    ASSERT_EQ(full.size(), static_cast<size_t>(V));
    for (int j = 0; j < V; ++j) {
        ASSERT_EQ(full[j].size(), static_cast<size_t>(V));
        EXPECT_EQ(full[j][j], 0.0);  // form 1: zero at the source
        for (int k = 0; k < V; ++k) {
            if (k != j) {
                EXPECT_GT(full[j][k], 0.0);
                EXPECT_LT(full[j][k], 1e100);
            }
        }
    }

    // Form 2: lower triangle of floats, last entry of each row zero.
    std::vector<std::vector<float>> lower;
    ASSERT_EQ(gd.BuildGeoDistMatrix(lower), 0);
    ASSERT_EQ(lower.size(), static_cast<size_t>(V));
    for (int i = 0; i < V; ++i) {
        ASSERT_EQ(lower[i].size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(lower[i][i], 0.0f);
        for (int k = 0; k < i; ++k)
            EXPECT_NEAR(lower[i][k], static_cast<float>(full[i][k]), tol) << i << "," << k;
    }

    // Form 3 agrees with form 1 on its entries.
    const std::vector<int> targets{3, 0, V - 1, 7, 3};
    const std::vector<int> sources{V / 2, 1, V - 2};
    std::vector<std::vector<double>> part;
    ASSERT_EQ(gd.BuildGeoDistMatrix(targets, sources, part), 0);
    ASSERT_EQ(part.size(), sources.size());
    for (size_t k = 0; k < sources.size(); ++k) {
        ASSERT_EQ(part[k].size(), targets.size());
        for (size_t t = 0; t < targets.size(); ++t)
            EXPECT_NEAR(part[k][t], full[sources[k]][targets[t]], tol);
    }

    // Form 4: symmetric with a zero diagonal, entries as in form 1 (up to
    // the direction of the propagation).
    const std::vector<int> points{V - 1, 4, 0, V / 3, 11};
    std::vector<std::vector<double>> pairs;
    ASSERT_EQ(gd.BuildGeoDistMatrix(points, pairs, CGeodesicDist::Pairwise{}), 0);
    ASSERT_EQ(pairs.size(), points.size());
    for (size_t j = 0; j < points.size(); ++j) {
        EXPECT_EQ(pairs[j][j], 0.0);
        for (size_t k = 0; k < points.size(); ++k) {
            EXPECT_EQ(pairs[j][k], pairs[k][j]);
            const double reference = full[points[std::min(j, k)]][points[std::max(j, k)]];
            EXPECT_NEAR(pairs[j][k], reference, tol);
            EXPECT_NEAR(pairs[j][k], full[points[k]][points[j]], 1e-9);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Algorithms, GeodesicDistForms, ::testing::Values(0, 1, 2),
                         [](const auto& info) {
                             return std::string(info.param == 0 ? "exact" : info.param == 1 ? "dijkstra" : "subdivision");
                         });

// On a plane the exact matrix holds straight-line distances of the float
// coordinates.
TEST(GeodesicDist, ExactMatrixOnPlaneIsEuclidean)
{
    Loaded l(geofix::square(6, 0.3, 2));
    CGeodesicDist gd(&l.mesh);
    ASSERT_EQ(gd.Init(), 0);
    std::vector<std::vector<float>> lower;
    ASSERT_EQ(gd.BuildGeoDistMatrix(lower), 0);
    for (size_t i = 0; i < lower.size(); ++i)
        for (size_t k = 0; k <= i; ++k)
            EXPECT_NEAR(lower[i][k], static_cast<float>(geofix::distance3(l.flat.vertex(i), l.flat.vertex(k))),
                        1e-6f);
}

TEST(GeodesicDist, TwoComponentsAreUnreachable)
{
    const FlatMesh a = geofix::square(2);
    Loaded l(geofix::joined(a, geofix::ellipsoid(1), 5.0));
    const int nA = static_cast<int>(a.vertexCount());
    const int V = l.mesh.m_nVertices;
    for (int type : {0, 1, 2}) {
        CGeodesicDist gd(&l.mesh);
        gd.SetAlgorithmType(type);
        ASSERT_EQ(gd.Init(), 0);
        std::vector<std::vector<float>> lower;
        ASSERT_EQ(gd.BuildGeoDistMatrix(lower), 0);
        for (int i = 0; i < V; ++i)
            for (int k = 0; k <= i; ++k) {
                const bool same = (i < nA) == (k < nA);
                if (same) {
                    EXPECT_TRUE(std::isfinite(lower[i][k])) << type << ": " << i << "," << k;
                } else {
                    EXPECT_EQ(lower[i][k], std::numeric_limits<float>::infinity()) << type;
                }
            }
        std::vector<std::vector<double>> rows;
        ASSERT_EQ(gd.BuildGeoDistMatrix({0, V - 1}, rows), 0);
        EXPECT_EQ(rows[0][V - 1], 1e100);
        EXPECT_EQ(rows[1][0], 1e100);
        EXPECT_LT(rows[0][nA - 1], 1e100);
        std::vector<std::vector<double>> pairs;
        ASSERT_EQ(gd.BuildGeoDistMatrix({0, 1, V - 1}, pairs, CGeodesicDist::Pairwise{}), 0);
        EXPECT_EQ(pairs[0][2], 1e100);
        EXPECT_EQ(pairs[2][1], 1e100);
        EXPECT_LT(pairs[0][1], 1e100);
        std::vector<std::vector<double>> part;
        ASSERT_EQ(gd.BuildGeoDistMatrix({V - 1, 1}, {0}, part), 0);
        EXPECT_EQ(part[0][0], 1e100);
        EXPECT_LT(part[0][1], 1e100);
    }
}

// Rows computed by several workers equal the rows of a single worker, bit
// for bit, for every algorithm and form. The several-worker object is made
// once and initiated again for each algorithm: its workers must follow.
TEST(GeodesicDist, ThreadsGiveIdenticalResults)
{
    Loaded l(geofix::ellipsoid(2));
    const int V = l.mesh.m_nVertices;
    std::vector<int> some;
    for (int i = 0; i < V; i += 3)
        some.push_back(i);
    CGeodesicDist many(&l.mesh);
    many.SetThreadCount(4);
    for (int type : {0, 1, 2}) {
        CGeodesicDist one(&l.mesh);
        one.SetAlgorithmType(type);
        many.SetAlgorithmType(type);
        one.SetThreadCount(1);
        ASSERT_EQ(one.Init(), 0);
        ASSERT_EQ(many.Init(), 0);
        std::vector<std::vector<float>> a2, b2;
        ASSERT_EQ(one.BuildGeoDistMatrix(a2), 0);
        ASSERT_EQ(many.BuildGeoDistMatrix(b2), 0);
        EXPECT_EQ(a2, b2) << type;
        std::vector<std::vector<double>> a, b;
        ASSERT_EQ(one.BuildGeoDistMatrix(some, a), 0);
        ASSERT_EQ(many.BuildGeoDistMatrix(some, b), 0);
        EXPECT_EQ(a, b) << type;
        a.clear(), b.clear();
        ASSERT_EQ(one.BuildGeoDistMatrix(some, {1, 2, 3}, a), 0);
        ASSERT_EQ(many.BuildGeoDistMatrix(some, {1, 2, 3}, b), 0);
        EXPECT_EQ(a, b) << type;
        a.clear(), b.clear();
        ASSERT_EQ(one.BuildGeoDistMatrix(some, a, CGeodesicDist::Pairwise{}), 0);
        ASSERT_EQ(many.BuildGeoDistMatrix(some, b, CGeodesicDist::Pairwise{}), 0);
        EXPECT_EQ(a, b) << type;
    }
}

// The wrapper's algorithm is left in the state of the last propagation.
TEST(GeodesicDist, AlgorithmKeepsLastPropagation)
{
    Loaded l(geofix::square(3));
    CGeodesicDist gd(&l.mesh);
    gd.SetAlgorithmType(1);
    gd.SetThreadCount(2);
    ASSERT_EQ(gd.Init(), 0);
    std::vector<std::vector<double>> out;
    ASSERT_EQ(gd.BuildGeoDistMatrix({4, 9, 15}, out), 0);
    double d;
    const geodesic::GeoPoint p(&gd.GeoMesh()->Vertices()[15]);
    gd.Algorithm()->NearestSource(p, d);
    EXPECT_EQ(d, 0.0);
}

// The streamed form 4 hands out the upper triangle of the pairwise matrix,
// row by row in ascending order, each entry bit for bit the distance a
// whole propagation from the row's point gives (form 1), with one worker or
// several, over several batches of rows, and again when called a second
// time (the workers' algorithms are kept between calls).
TEST(GeodesicDist, PairwiseRowsEqualThePairwiseMatrix)
{
    Loaded l(geofix::ellipsoid(4));
    const int V = l.mesh.m_nVertices;
    std::vector<int> some;
    for (int i = V - 1; i >= 0; i -= 2)
        some.push_back(i);
    ASSERT_GT(some.size(), 500u);
    for (unsigned threads : {1u, 3u}) {
        CGeodesicDist gd(&l.mesh);
        gd.SetAlgorithmType(1);
        gd.SetThreadCount(threads);
        ASSERT_EQ(gd.Init(), 0);
        std::vector<std::vector<double>> fromPoint;  // form 1: [j][vertex]
        ASSERT_EQ(gd.BuildGeoDistMatrix(some, fromPoint), 0);
        for (int call = 0; call < 2; ++call) {
            std::vector<std::size_t> order;
            ASSERT_EQ(gd.ForEachPairwiseRow(some, [&](std::size_t j, const double* d, std::size_t n) {
                order.push_back(j);
                ASSERT_EQ(n, some.size() - 1 - j);
                for (std::size_t k = 0; k < n; ++k)
                    ASSERT_EQ(d[k], fromPoint[j][some[j + 1 + k]]) << j << " " << k;
            }), 0);
            ASSERT_EQ(order.size(), some.size() - 1);
            for (std::size_t j = 0; j < order.size(); ++j)
                EXPECT_EQ(order[j], j);
        }
    }
}

TEST(GeodesicDist, NearestSourceDistancesEqualTheMinimaOverSingleSourceRows)
{
    for (const FlatMesh& m : {geofix::square(6, 0.3, 4), geofix::square(5)}) {
        Loaded l(m);
        CGeodesicDist gd(&l.mesh);
        gd.SetAlgorithmType(1);
        ASSERT_EQ(gd.Init(), 0);
        const std::vector<int> sources{0, 3, 17, 20};
        std::vector<std::vector<double>> rows;
        ASSERT_EQ(gd.BuildGeoDistMatrix(sources, rows), 0);
        std::vector<double> nearest;
        ASSERT_EQ(gd.BuildNearestSourceDistances(sources, nearest), 0);
        ASSERT_EQ(nearest.size(), l.flat.vertexCount());
        for (size_t k = 0; k < nearest.size(); ++k) {
            double literal = 1e100;
            for (const auto& row : rows)
                literal = std::min(literal, row[k]);
            EXPECT_EQ(nearest[k], literal) << k;
        }
        for (int s : sources)
            EXPECT_EQ(nearest[s], 0.0);
    }
}

TEST(GeodesicDist, NearestSourceDistancesLeaveOtherComponentsUnreached)
{
    FlatMesh m = geofix::square(2);
    const unsigned a = m.add(5, 5, 0), b = m.add(6, 5, 0), c = m.add(5, 6, 0);
    m.face(a, b, c);
    Loaded l(m);
    CGeodesicDist gd(&l.mesh);
    gd.SetAlgorithmType(1);
    ASSERT_EQ(gd.Init(), 0);
    std::vector<double> nearest{42.0};
    EXPECT_EQ(captured([&] { EXPECT_EQ(gd.BuildNearestSourceDistances({99}, nearest), -1); }),
              "  * BuildGeoDistMatrix: vertex index 99 out of range!\n");
    EXPECT_EQ(nearest, std::vector<double>{42.0});
    ASSERT_EQ(gd.BuildNearestSourceDistances({0}, nearest), 0);
    EXPECT_EQ(nearest[0], 0.0);
    EXPECT_GT(nearest[8], 0.0);
    EXPECT_LT(nearest[8], 1e100);
    EXPECT_EQ(nearest[a], 1e100);
    EXPECT_EQ(nearest[c], 1e100);
}

// A face that names one vertex twice (a zero-area sliver) is accepted and
// changes no distance: every algorithm gives what it gives on the same mesh
// without the sliver.
TEST(GeodesicDist, FaceNamingOneVertexTwiceChangesNoDistance)
{
    const FlatMesh plain = geofix::square(3, 0.2, 5);
    FlatMesh sliver = plain;
    sliver.face(4, 4, 5);   // on an inner edge
    sliver.face(0, 1, 0);   // on a boundary edge
    Loaded withSliver(sliver), without(plain);
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        CGeodesicDist a(&withSliver.mesh), b(&without.mesh);
        a.SetAlgorithmType(type);
        b.SetAlgorithmType(type);
        EXPECT_EQ(captured([&] { EXPECT_EQ(a.Init(), 0); }), "");
        ASSERT_EQ(b.Init(), 0);
        std::vector<std::vector<double>> da, db;
        ASSERT_EQ(a.BuildGeoDistMatrix({0, 5, 10}, da), 0);
        ASSERT_EQ(b.BuildGeoDistMatrix({0, 5, 10}, db), 0);
        EXPECT_EQ(da, db);
    }
}
