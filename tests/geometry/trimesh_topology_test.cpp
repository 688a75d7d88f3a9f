// Adjacency of Tri::CTriMesh: edge numbering and twins, triangle neighbours,
// the rotational order of one-rings on closed and open meshes, and safety on
// non-manifold input (every list stays inside its arrays and keeps the
// vertex's incidences).

#include "geometry/MeshFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

using fixtures::buildMesh;
using fixtures::MeshShape;

namespace {

std::vector<int> facesOf(const Tri::CVertex& v)
{
    return v.m_pFaces ? std::vector<int>(v.m_pFaces, v.m_pFaces + v.m_nFaces) : std::vector<int>();
}

std::vector<int> neighborsOf(const Tri::CVertex& v)
{
    return v.m_pNeighbors ? std::vector<int>(v.m_pNeighbors, v.m_pNeighbors + v.m_nNeighbors)
                          : std::vector<int>();
}

bool hasCorner(const Tri::CTriangle& t, int v)
{
    return t.m_vIdx[0] == v || t.m_vIdx[1] == v || t.m_vIdx[2] == v;
}

// The corner of `t` that comes before `v` (corner (k+2) mod 3 where corner k
// is v).
int cornerBefore(const Tri::CTriangle& t, int v)
{
    for (int k = 0; k < 3; ++k)
        if (t.m_vIdx[k] == v)
            return t.m_vIdx[(k + 2) % 3];
    return -1;
}

// What every mesh, manifold or not, must satisfy: all indices inside the
// arrays, each slot's edge joins the slot's corners and has the triangle on
// one of its sides, each vertex's lists hold exactly its incidences (faces
// as a multiset, neighbours as a set).
void expectWellFormed(const Tri::CTriMesh& mesh)
{
    ASSERT_GT(mesh.m_nEdges, 0);
    ASSERT_LE(mesh.m_nEdges, 3 * mesh.m_nTriangles);
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const Tri::CTriangle& tri = mesh.m_pTriangles[t];
        for (int k = 0; k < 3; ++k) {
            const int e = tri.m_eIdx[k];
            ASSERT_GE(e, 0);
            ASSERT_LT(e, mesh.m_nEdges);
            const Tri::CEdge& edge = mesh.m_pEdges[e];
            const std::multiset<int> ends{edge.m_vIdx[0], edge.m_vIdx[1]};
            const std::multiset<int> corners{tri.m_vIdx[k], tri.m_vIdx[(k + 1) % 3]};
            EXPECT_EQ(ends, corners) << "triangle " << t << " slot " << k;
            EXPECT_TRUE(edge.m_tIdx[0] == t || edge.m_tIdx[1] == t);
            ASSERT_GE(tri.m_nbIdx[k], -1);
            ASSERT_LT(tri.m_nbIdx[k], mesh.m_nTriangles);
        }
    }
    std::vector<std::multiset<int>> incidences(mesh.m_nVertices);
    std::vector<std::set<int>> adjacent(mesh.m_nVertices);
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        const int* c = mesh.m_pTriangles[t].m_vIdx;
        for (int k = 0; k < 3; ++k) {
            incidences[c[k]].insert(t);
            for (int j = 0; j < 3; ++j)
                if (c[j] != c[k])
                    adjacent[c[k]].insert(c[j]);
        }
    }
    for (int v = 0; v < mesh.m_nVertices; ++v) {
        const Tri::CVertex& vert = mesh.m_pVertices[v];
        const std::vector<int> faces = facesOf(vert);
        const std::vector<int> neighbors = neighborsOf(vert);
        EXPECT_EQ(std::multiset<int>(faces.begin(), faces.end()), incidences[v]) << "vertex " << v;
        EXPECT_EQ(std::set<int>(neighbors.begin(), neighbors.end()), adjacent[v]) << "vertex " << v;
        EXPECT_EQ(neighbors.size(), adjacent[v].size()) << "vertex " << v << " repeats a neighbour";
        if (vert.m_nFaces == 0) {
            EXPECT_EQ(vert.m_pFaces, nullptr);
            EXPECT_EQ(vert.m_pNeighbors, nullptr);
        }
    }
}

// The rotational order of a manifold, consistently oriented mesh: the walk
// starts at the first triangle in index order (inside) or at the triangle
// whose edge leaving the vertex lies on the boundary, and every triangle's
// corner before the vertex is the matching neighbour.
void expectRotationalOneRings(const Tri::CTriMesh& mesh)
{
    for (int v = 0; v < mesh.m_nVertices; ++v) {
        const Tri::CVertex& vert = mesh.m_pVertices[v];
        const int n = vert.m_nFaces;
        ASSERT_GT(n, 0);
        const std::vector<int> faces = facesOf(vert);
        const std::vector<int> nbrs = neighborsOf(vert);
        auto tri = [&](int j) -> const Tri::CTriangle& { return mesh.m_pTriangles[faces[j]]; };
        if (vert.m_boundary == 0) {
            ASSERT_EQ(vert.m_nNeighbors, n) << "vertex " << v;
            EXPECT_EQ(faces[0], *std::min_element(faces.begin(), faces.end()));
            for (int j = 0; j < n; ++j) {
                EXPECT_EQ(cornerBefore(tri(j), v), nbrs[j]) << "vertex " << v << " j " << j;
                EXPECT_TRUE(hasCorner(tri((j + 1) % n), nbrs[j])) << "vertex " << v << " j " << j;
            }
        } else {
            ASSERT_EQ(vert.m_nNeighbors, n + 1) << "vertex " << v;
            for (int j = 0; j < n; ++j) {
                EXPECT_EQ(cornerBefore(tri(j), v), nbrs[j + 1]) << "vertex " << v << " j " << j;
                if (j + 1 < n) {
                    EXPECT_TRUE(hasCorner(tri(j + 1), nbrs[j + 1]));
                }
            }
            // nbrs[0] and nbrs[n] are far ends of boundary edges at v.
            for (int end : {nbrs[0], nbrs[n]}) {
                int boundaryEdges = 0;
                for (int e = 0; e < mesh.m_nEdges; ++e) {
                    const Tri::CEdge& edge = mesh.m_pEdges[e];
                    const std::set<int> ends{edge.m_vIdx[0], edge.m_vIdx[1]};
                    if (edge.m_boundary == -1 && ends == std::set<int>{v, end})
                        ++boundaryEdges;
                }
                EXPECT_EQ(boundaryEdges, 1) << "vertex " << v << " end " << end;
            }
            // The start triangle is the one whose edge leaving v is a boundary edge.
            const Tri::CTriangle& start = tri(0);
            for (int k = 0; k < 3; ++k)
                if (start.m_vIdx[k] == v) {
                    EXPECT_EQ(mesh.m_pEdges[start.m_eIdx[k]].m_boundary, -1);
                    EXPECT_EQ(start.m_vIdx[(k + 1) % 3], nbrs[0]);
                }
        }
    }
}

int countBoundaryEdges(const Tri::CTriMesh& mesh)
{
    int count = 0;
    for (int e = 0; e < mesh.m_nEdges; ++e)
        count += mesh.m_pEdges[e].m_boundary == -1 ? 1 : 0;
    return count;
}

}  // namespace

TEST(TriMeshTopology, ClosedTetrahedronHasSixInnerEdgesAndThreeTrianglesPerVertex)
{
    Tri::CTriMesh mesh;
    buildMesh(mesh, fixtures::tetrahedron());
    expectWellFormed(mesh);
    EXPECT_EQ(mesh.m_nEdges, 6);
    EXPECT_EQ(countBoundaryEdges(mesh), 0);
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(mesh.m_pVertices[v].m_boundary, 0);
        EXPECT_EQ(mesh.m_pVertices[v].m_nFaces, 3);
        EXPECT_EQ(mesh.m_pVertices[v].m_nNeighbors, 3);
    }
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_GE(mesh.m_pTriangles[t].m_nbIdx[k], 0);
    expectRotationalOneRings(mesh);
}

TEST(TriMeshTopology, SingleTriangleHasThreeBoundaryEdgesAndOrderedNeighbours)
{
    Tri::CTriMesh mesh;
    buildMesh(mesh, fixtures::singleTriangle());
    expectWellFormed(mesh);
    EXPECT_EQ(mesh.m_nEdges, 3);
    EXPECT_EQ(countBoundaryEdges(mesh), 3);
    for (int k = 0; k < 3; ++k) {
        const Tri::CVertex& v = mesh.m_pVertices[k];
        EXPECT_EQ(v.m_boundary, -1);
        ASSERT_EQ(v.m_nFaces, 1);
        ASSERT_EQ(v.m_nNeighbors, 2);
        EXPECT_EQ(v.m_pNeighbors[0], (k + 1) % 3);
        EXPECT_EQ(v.m_pNeighbors[1], (k + 2) % 3);
        EXPECT_EQ(mesh.m_pTriangles[0].m_nbIdx[k], -1);
        EXPECT_EQ(mesh.m_pTriangles[0].m_eIdx[k], k);
    }
}

// Edges are numbered in order of first encounter; the second triangle of a
// shared edge takes the existing number in the slot joining the pair.
TEST(TriMeshTopology, EdgesAreNumberedByFirstEncounterWithTheirTwoTriangles)
{
    Tri::CTriMesh mesh;
    buildMesh(mesh, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {2, 1, 3}}});
    expectWellFormed(mesh);
    ASSERT_EQ(mesh.m_nEdges, 5);
    const int expectedEnds[5][2] = {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 2}};
    const int expectedTris[5][2] = {{0, -1}, {0, 1}, {0, -1}, {1, -1}, {1, -1}};
    for (int e = 0; e < 5; ++e) {
        EXPECT_EQ(mesh.m_pEdges[e].m_vIdx[0], expectedEnds[e][0]) << e;
        EXPECT_EQ(mesh.m_pEdges[e].m_vIdx[1], expectedEnds[e][1]) << e;
        EXPECT_EQ(mesh.m_pEdges[e].m_tIdx[0], expectedTris[e][0]) << e;
        EXPECT_EQ(mesh.m_pEdges[e].m_tIdx[1], expectedTris[e][1]) << e;
        EXPECT_EQ(mesh.m_pEdges[e].m_boundary, e == 1 ? 0 : -1) << e;
    }
    const int slots1[3] = {1, 3, 4};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(mesh.m_pTriangles[1].m_eIdx[k], slots1[k]);
    EXPECT_EQ(mesh.m_pTriangles[0].m_nbIdx[1], 1);
    EXPECT_EQ(mesh.m_pTriangles[1].m_nbIdx[0], 0);
    EXPECT_EQ(mesh.m_pTriangles[0].m_nbIdx[0], -1);
}

// Before the rotational ordering, faces are listed in increasing index order
// and neighbours in order of first appearance.
TEST(TriMeshTopology, CollectedListsFollowTriangleAndCornerOrder)
{
    Tri::CTriMesh mesh;
    IO::CMeshData data;
    for (int i = 0; i < 5; ++i)
        data.AddVertex({static_cast<float>(i), static_cast<float>(i * i), 0.0f});
    data.AddTriangle(4, 0, 1);
    data.AddTriangle(2, 3, 0);
    data.AddTriangle(0, 1, 2);
    data.SyncCounts();
    mesh.CopyFromMeshData(data);
    mesh.BuildVertexFaces();
    mesh.BuildVertexNeighbors();
    EXPECT_EQ(facesOf(mesh.m_pVertices[0]), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(neighborsOf(mesh.m_pVertices[0]), (std::vector<int>{4, 1, 2, 3}));
    EXPECT_EQ(facesOf(mesh.m_pVertices[2]), (std::vector<int>{1, 2}));
    EXPECT_EQ(neighborsOf(mesh.m_pVertices[2]), (std::vector<int>{3, 0, 1}));
}

struct ClosedCase {
    const char* name;
    MeshShape mesh;
    int edges;
};

TEST(TriMeshTopology, ClosedMeshesHaveRotationalOneRings)
{
    const ClosedCase cases[] = {
        {"tetrahedron", fixtures::tetrahedron(), 6},
        {"octahedron", fixtures::octahedron(), 12},
        {"icosahedron", fixtures::subdividedIcosahedron(0), 30},
        {"icosahedron split twice", fixtures::subdividedIcosahedron(2), 480},
        {"bipyramid with apexes of 7 triangles", fixtures::bipyramid(7), 21},
        {"bipyramid with apexes of 100 triangles", fixtures::bipyramid(100), 300},
    };
    for (const ClosedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tri::CTriMesh mesh;
        buildMesh(mesh, c.mesh);
        expectWellFormed(mesh);
        EXPECT_EQ(mesh.m_nEdges, c.edges);
        EXPECT_EQ(countBoundaryEdges(mesh), 0);
        expectRotationalOneRings(mesh);
    }
}

TEST(TriMeshTopology, OpenGridHasRotationalOneRingsInsideAndOnTheBoundary)
{
    const int n = 5;
    Tri::CTriMesh mesh;
    buildMesh(mesh, fixtures::grid(n));
    expectWellFormed(mesh);
    EXPECT_EQ(mesh.m_nEdges, 2 * n * (n + 1) + n * n);
    EXPECT_EQ(countBoundaryEdges(mesh), 4 * n);
    int boundaryVertices = 0;
    for (int v = 0; v < mesh.m_nVertices; ++v)
        boundaryVertices += mesh.m_pVertices[v].m_boundary == -1 ? 1 : 0;
    EXPECT_EQ(boundaryVertices, 4 * n);
    expectRotationalOneRings(mesh);

    // Corner (0, 0) carries triangles 0 = (0, 1, 7) and 1 = (0, 7, 6): the
    // walk starts at the one whose edge leaving the vertex is on the
    // boundary, with that edge's far end first.
    const Tri::CVertex& corner = mesh.m_pVertices[0];
    EXPECT_EQ(facesOf(corner), (std::vector<int>{0, 1}));
    EXPECT_EQ(neighborsOf(corner), (std::vector<int>{1, 7, 6}));
}

// Fans around one vertex, small and large (the large ones take the
// high-valence path of the walk), closed around it or open on the boundary.
TEST(TriMeshTopology, FansHaveRotationalOneRings)
{
    for (int n : {5, 47, 48, 49, 200}) {
        for (bool closed : {true, false}) {
            SCOPED_TRACE(testing::Message() << n << (closed ? " closed" : " open"));
            Tri::CTriMesh mesh;
            buildMesh(mesh, fixtures::fan(n, closed));
            expectWellFormed(mesh);
            expectRotationalOneRings(mesh);
            const Tri::CVertex& centre = mesh.m_pVertices[0];
            EXPECT_EQ(centre.m_boundary, closed ? 0 : -1);
            ASSERT_EQ(centre.m_nFaces, n);
            // Triangle i is (0, 1+i, 2+i): each step crosses the edge to the
            // corner before the centre, i.e. to triangle i+1, starting at
            // triangle 0 (inside) or at the boundary edge to vertex 1.
            for (int j = 0; j < n; ++j)
                EXPECT_EQ(centre.m_pFaces[j], j) << j;
            if (!closed) {
                EXPECT_EQ(centre.m_pNeighbors[0], 1);
                EXPECT_EQ(centre.m_pNeighbors[n], n + 1);
            }
        }
    }
}

struct NonManifoldCase {
    const char* name;
    MeshShape mesh;
};

// Inputs the rotational walk is not defined for: the load must still give
// well-formed lists and never read or write outside an array (the sanitizer
// build runs these too).
TEST(TriMeshTopology, NonManifoldInputGivesWellFormedLists)
{
    const std::vector<Vector3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                         {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {2, 2, 2}};
    const NonManifoldCase cases[] = {
        {"three triangles on one edge", {points, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}}},
        {"four triangles on one edge", {points, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {1, 0, 5}}}},
        {"bow-tie vertex", {points, {{0, 1, 2}, {0, 5, 6}}}},
        {"two closed fans at one vertex",
         {points, {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2},
                   {0, 4, 5}, {0, 5, 6}, {0, 6, 4}, {4, 6, 5}}}},
        {"triangle naming a vertex twice", {points, {{0, 0, 1}, {0, 1, 2}, {1, 0, 3}}}},
        {"triangle naming one vertex three times", {points, {{2, 2, 2}, {0, 1, 2}}}},
        {"duplicated triangle", {points, {{0, 1, 2}, {0, 1, 2}, {0, 2, 3}}}},
        {"flipped triangle in a fan", {points, {{0, 1, 2}, {0, 2, 3}, {0, 4, 3}, {0, 4, 1}}}},
        {"inconsistent closed tetrahedron",
         {points, {{0, 2, 1}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}}},
        {"vertex without triangles", {points, {{0, 1, 2}, {1, 3, 2}}}},
    };
    // Two closed fans of 60 triangles sharing their centre (the high-valence
    // walk), and three triangles on each spoke of a 60-triangle fan.
    MeshShape twoFans = fixtures::fan(60, true);
    MeshShape thick = fixtures::fan(60, true);
    const int rim = static_cast<int>(twoFans.positions.size());
    for (int i = 1; i < rim; ++i)
        twoFans.positions.push_back(twoFans.positions[i] + Vector3(0, 0, 1));
    for (int i = 0; i < 60; ++i) {
        twoFans.triangles.push_back({0, rim + i, rim + (i + 1) % 60});
        thick.positions.push_back({0.5f, 0.5f, 1.0f + i});
        thick.triangles.push_back({0, 1 + i, static_cast<int>(thick.positions.size()) - 1});
    }
    std::vector<NonManifoldCase> all(std::begin(cases), std::end(cases));
    all.push_back({"two large fans at one vertex", twoFans});
    all.push_back({"large fan with a third triangle on every spoke", thick});
    for (const NonManifoldCase& c : all) {
        SCOPED_TRACE(c.name);
        Tri::CTriMesh mesh;
        buildMesh(mesh, c.mesh);
        expectWellFormed(mesh);
        mesh.ComputeNormals();
        mesh.ComputeAreas();
        for (int v = 0; v < mesh.m_nVertices; ++v)
            if (mesh.m_pVertices[v].m_nFaces == 0) {
                EXPECT_EQ(mesh.m_pVertices[v].m_normal.SquaredLength(), 0.0f);
            }
    }
}

// A vertex whose triangles form two fans keeps its collected order, since no
// single rotation covers it.
TEST(TriMeshTopology, BowTieVertexKeepsCollectedOrder)
{
    Tri::CTriMesh mesh;
    buildMesh(mesh, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}},
                     {{0, 1, 2}, {0, 3, 4}}});
    const Tri::CVertex& centre = mesh.m_pVertices[0];
    EXPECT_EQ(centre.m_boundary, -1);
    EXPECT_EQ(facesOf(centre), (std::vector<int>{0, 1}));
    EXPECT_EQ(neighborsOf(centre), (std::vector<int>{1, 2, 3, 4}));
}

namespace {

// Edge numbering written out plainly from its definition, to check the
// optimised build against: slots in triangle order, each new edge's second
// triangle is the first other triangle in its first vertex's face list (in
// increasing index order) with a slot joining the edge's two vertices.
struct ReferenceEdges {
    std::vector<std::array<int, 3>> slots;
    std::vector<std::array<int, 4>> edges;  // v0, v1, t0, t1
};

ReferenceEdges referenceEdges(const MeshShape& mesh)
{
    const int nT = static_cast<int>(mesh.triangles.size());
    std::vector<std::vector<int>> facesOf(mesh.positions.size());
    for (int t = 0; t < nT; ++t)
        for (int k = 0; k < 3; ++k)
            facesOf[mesh.triangles[t][k]].push_back(t);
    ReferenceEdges ref;
    ref.slots.assign(nT, {-1, -1, -1});
    for (int t = 0; t < nT; ++t) {
        for (int k = 0; k < 3; ++k) {
            if (ref.slots[t][k] != -1)
                continue;
            const int i = static_cast<int>(ref.edges.size());
            const int a = mesh.triangles[t][k], b = mesh.triangles[t][(k + 1) % 3];
            ref.slots[t][k] = i;
            int twin = -1;
            for (int u : facesOf[a]) {
                if (u == t)
                    continue;
                for (int s = 0; s < 3 && twin < 0; ++s) {
                    const int x = mesh.triangles[u][s], y = mesh.triangles[u][(s + 1) % 3];
                    if ((x == a && y == b) || (x == b && y == a)) {
                        ref.slots[u][s] = i;
                        twin = u;
                    }
                }
                if (twin >= 0)
                    break;
            }
            ref.edges.push_back({a, b, t, twin});
        }
    }
    return ref;
}

}  // namespace

TEST(TriMeshTopology, EdgeNumberingMatchesItsPlainDefinition)
{
    MeshShape crowded = fixtures::fan(80, true);  // every spoke shared by extra triangles
    for (int i = 0; i < 80; ++i) {
        crowded.positions.push_back({0.0f, 0.0f, 1.0f + i});
        const int top = static_cast<int>(crowded.positions.size()) - 1;
        crowded.triangles.push_back({1 + i, 0, top});
        crowded.triangles.push_back({0, 1 + (i + 1) % 80, top});
        crowded.triangles.push_back({0, top, 1 + i});
    }
    crowded.triangles.push_back({0, 0, 5});  // and a degenerate one at the hub
    crowded.triangles.push_back({5, 0, 0});
    const std::pair<const char*, MeshShape> meshes[] = {
        {"grid", fixtures::grid(6)},
        {"closed fan of 200", fixtures::fan(200, true)},
        {"open fan of 200", fixtures::fan(200, false)},
        {"bipyramid of 150", fixtures::bipyramid(150)},
        {"crowded hub", crowded},
        {"three on an edge",
         {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}}},
    };
    for (const auto& [name, shape] : meshes) {
        SCOPED_TRACE(name);
        Tri::CTriMesh mesh;
        buildMesh(mesh, shape);
        const ReferenceEdges ref = referenceEdges(shape);
        ASSERT_EQ(mesh.m_nEdges, static_cast<int>(ref.edges.size()));
        for (int e = 0; e < mesh.m_nEdges; ++e) {
            const Tri::CEdge& edge = mesh.m_pEdges[e];
            EXPECT_EQ(edge.m_vIdx[0], ref.edges[e][0]) << e;
            EXPECT_EQ(edge.m_vIdx[1], ref.edges[e][1]) << e;
            EXPECT_EQ(edge.m_tIdx[0], ref.edges[e][2]) << e;
            EXPECT_EQ(edge.m_tIdx[1], ref.edges[e][3]) << e;
            EXPECT_EQ(edge.m_boundary, ref.edges[e][3] < 0 ? -1 : 0) << e;
        }
        for (int t = 0; t < mesh.m_nTriangles; ++t)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(mesh.m_pTriangles[t].m_eIdx[k], ref.slots[t][k]) << t << " " << k;
        expectWellFormed(mesh);
    }
}

// Building twice gives the same result (lists are replaced, not appended).
TEST(TriMeshTopology, RebuildingReplacesTheLists)
{
    Tri::CTriMesh mesh;
    buildMesh(mesh, fixtures::octahedron());
    std::vector<std::vector<int>> before;
    for (int v = 0; v < mesh.m_nVertices; ++v)
        before.push_back(facesOf(mesh.m_pVertices[v]));
    const int edges = mesh.m_nEdges;
    mesh.BuildTopology();
    EXPECT_EQ(mesh.m_nEdges, edges);
    for (int v = 0; v < mesh.m_nVertices; ++v)
        EXPECT_EQ(facesOf(mesh.m_pVertices[v]), before[v]);
    expectWellFormed(mesh);
}
