// The family generators: every model is a closed, connected, consistently
// oriented, edge- and vertex-manifold mesh of sphere topology without
// slivers, with a label per triangle that covers every part of its family;
// models are the same on every run and do not depend on how many are made;
// the files load back as the same mesh and labels; the tool reports usage
// errors.
#include "ShapeFamily.h"

#include "geometry/TriMesh.h"
#include "io/LabelFileRead.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <utility>

#include <sys/wait.h>

using family::Family;
using family::FamilyMesh;
using family::FamilyModel;

namespace {

// One generator run: the family, the seed and the triangle count asked for.
struct FamilyCase {
    Family family;
    std::uint32_t seed;
    int triangles;
};

// Each family at three seeds and three sizes, from 2000 to 10000 triangles.
const FamilyCase kCases[] = {
    {Family::Goblets, 1, 6000},   {Family::Goblets, 7, 2000},    {Family::Goblets, 12345, 10000},
    {Family::Quadrupeds, 1, 6000}, {Family::Quadrupeds, 3, 2000}, {Family::Quadrupeds, 99, 10000},
};

class FamilyMeshTest : public ::testing::TestWithParam<FamilyCase> {};

// Union-find root with path halving: each step points i at its grandparent, so later searches are
// shorter.
int findRoot(std::vector<int>& parent, int i)
{
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}

// Closed, oriented, manifold, connected, genus 0; reports the first fault.
::testing::AssertionResult isClosedManifoldSphere(const FamilyMesh& mesh)
{
    const int nv = static_cast<int>(mesh.positions.size());
    const int nf = static_cast<int>(mesh.triangles.size());
    // Consistent orientation means each directed edge occurs at most once; its twin is the same
    // edge reversed in the neighbouring triangle.
    std::map<std::pair<int, int>, int> directed;  // directed edge -> triangle
    for (int f = 0; f < nf; ++f)
        for (int k = 0; k < 3; ++k) {
            const int a = mesh.triangles[f][k], b = mesh.triangles[f][(k + 1) % 3];
            if (a < 0 || a >= nv || b < 0 || b >= nv || a == b)
                return ::testing::AssertionFailure() << "triangle " << f << " has a bad corner";
            // A second triangle using a directed edge fails here; this also catches an edge shared
            // by three or more triangles, since two of them must run it the same way.
            if (!directed.emplace(std::make_pair(a, b), f).second)
                return ::testing::AssertionFailure() << "edge " << a << "->" << b << " used twice (orientation)";
        }
    std::vector<int> parent(nf);
    std::iota(parent.begin(), parent.end(), 0);
    // Every directed edge needs its reverse, otherwise the edge is open; uniting the two triangles
    // across each edge groups the mesh into its connected pieces.
    for (const auto& [edge, f] : directed) {
        const auto twin = directed.find({edge.second, edge.first});
        if (twin == directed.end())
            return ::testing::AssertionFailure() << "edge " << edge.first << "-" << edge.second << " is open";
        parent[findRoot(parent, f)] = findRoot(parent, twin->second);
    }
    for (int f = 0; f < nf; ++f)
        if (findRoot(parent, f) != findRoot(parent, 0))
            return ::testing::AssertionFailure() << "triangle " << f << " is in another piece";
    // Vertex manifold: walking from one outgoing edge around the vertex
    // (next outgoing edge = the reverse of the incoming edge of the same
    // triangle) must visit every incident triangle.
    std::vector<int> incident(nv, 0), firstOut(nv, -1);
    for (const auto& t : mesh.triangles)
        for (int k = 0; k < 3; ++k)
            ++incident[t[k]];
    std::map<std::pair<int, int>, int> nextCorner;  // (vertex, triangle) -> neighbour around
    // This check has to come before the walk, which would otherwise start from firstOut = -1 for
    // an unused vertex.
    for (int v = 0; v < nv; ++v)
        if (incident[v] == 0)
            return ::testing::AssertionFailure() << "vertex " << v << " is unused";
    // firstOut ends as the last triangle with a corner at each vertex; any incident triangle
    // serves as the start.
    for (int f = 0; f < nf; ++f)
        for (int k = 0; k < 3; ++k)
            firstOut[mesh.triangles[f][k]] = f;
    // With v at corner k, (previous, v) is the triangle's incoming edge at v, and the triangle
    // holding (v, previous) is the next one around v; at() finds it because every twin exists by
    // now. The walk is capped at incident + 1 steps.
    for (int v = 0; v < nv; ++v) {
        int f = firstOut[v], steps = 0;
        do {
            const auto& t = mesh.triangles[f];
            const int k = static_cast<int>(std::find(t.begin(), t.end(), v) - t.begin());
            const int previous = t[(k + 2) % 3];
            f = directed.at({v, previous});  // the triangle across edge (previous, v)
            ++steps;
        } while (f != firstOut[v] && steps <= incident[v]);
        // A vertex where two cones of 4 triangles touch has 8 incident triangles, but its walk
        // returns to the start after 4 steps.
        if (steps != incident[v])
            return ::testing::AssertionFailure() << "vertex " << v << " is not one fan";
    }
    // Each undirected edge was stored in both directions, so E is half the map's size; a
    // tetrahedron gives 4 - 6 + 4 = 2.
    const long euler = nv - static_cast<long>(directed.size() / 2) + nf;
    if (euler != 2)
        return ::testing::AssertionFailure() << "Euler characteristic " << euler;
    if (family::SignedVolume6(mesh) <= 0.0)
        return ::testing::AssertionFailure() << "faces inward";
    return ::testing::AssertionSuccess();
}

}  // namespace

// Three models per case; one label per triangle, with a label set of exactly parts values from 0
// to parts - 1, means every part appears with no gaps.
TEST_P(FamilyMeshTest, ModelsAreClosedManifoldSpheresWithEveryPartLabelled)
{
    const FamilyCase c = GetParam();
    family::FamilyOptions options;
    options.family = c.family;
    options.seed = c.seed;
    options.count = 3;
    options.triangles = c.triangles;
    const int parts = static_cast<int>(family::PartNames(c.family).size());
    for (const FamilyModel& model : family::MakeFamily(options)) {
        SCOPED_TRACE(model.name);
        const FamilyMesh& mesh = model.mesh;
        EXPECT_TRUE(isClosedManifoldSphere(mesh));
        ASSERT_EQ(mesh.labels.size(), mesh.triangles.size());
        std::set<int> seen(mesh.labels.begin(), mesh.labels.end());
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(parts));
        EXPECT_EQ(*seen.begin(), 0);
        EXPECT_EQ(*seen.rbegin(), parts - 1);
        // About the size asked for (quadrupeds take the nearest step of a
        // ladder of subdivision levels), no slivers and nearly every
        // triangle well shaped.
        const double slack = c.family == Family::Goblets ? 1.5 : 2.5;
        // For 6000 triangles asked, goblets pass between 4000 and 9000 triangles and quadrupeds
        // between 2400 and 15000.
        EXPECT_GT(mesh.triangles.size(), c.triangles / slack);
        EXPECT_LT(mesh.triangles.size(), c.triangles * slack);
        EXPECT_GT(family::SmallestAngleDegrees(mesh), 8.0);
        std::size_t wellShaped = 0;
        for (const auto& t : mesh.triangles) {
            // Each triangle is wrapped as a one-triangle mesh so that SmallestAngleDegrees gives
            // its own smallest angle.
            FamilyMesh one;
            one.positions = {mesh.positions[t[0]], mesh.positions[t[1]], mesh.positions[t[2]]};
            one.triangles = {{0, 1, 2}};
            wellShaped += family::SmallestAngleDegrees(one) > 20.0;
        }
        // The integer division rounds the 95 % bound down.
        EXPECT_GT(wellShaped, mesh.triangles.size() * 95 / 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyMeshTest, ::testing::ValuesIn(kCases));

// Two runs with the same options must match in every field; the two models of a count-2 run must
// equal the first two of a count-4 run.
TEST(MakeFamily, SameArgumentsGiveTheSameModelsAndModelsDoNotDependOnTheCount)
{
    for (Family f : {Family::Goblets, Family::Quadrupeds}) {
        family::FamilyOptions options;
        options.family = f;
        options.count = 4;
        options.triangles = 2000;
        const std::vector<FamilyModel> a = family::MakeFamily(options);
        const std::vector<FamilyModel> b = family::MakeFamily(options);
        options.count = 2;
        const std::vector<FamilyModel> fewer = family::MakeFamily(options);
        options.seed = 2;
        const std::vector<FamilyModel> reseeded = family::MakeFamily(options);
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].name, b[i].name);
            EXPECT_EQ(a[i].mesh.positions, b[i].mesh.positions);
            EXPECT_EQ(a[i].mesh.triangles, b[i].mesh.triangles);
            EXPECT_EQ(a[i].mesh.labels, b[i].mesh.labels);
        }
        for (std::size_t i = 0; i < fewer.size(); ++i)
            EXPECT_EQ(a[i].mesh.positions, fewer[i].mesh.positions);
        // Models of a family differ from each other and from another seed's.
        EXPECT_NE(a[0].mesh.positions, a[1].mesh.positions);
        EXPECT_NE(a[0].mesh.positions, reseeded[0].mesh.positions);
    }
}

TEST(MakeFamily, FilesLoadBackAsTheMeshAndItsLabels)
{
    testsupport::TempDir dir;
    for (Family f : {Family::Goblets, Family::Quadrupeds}) {
        // Each file written is loaded back through CTriMesh and the label reader, so the check
        // covers both file formats, not just the generator.
        const FamilyModel model = f == Family::Goblets ? family::MakeGoblet(5, 0, 1500) : family::MakeQuadruped(5, 0, 1500);
        std::string error;
        ASSERT_TRUE(family::WriteFamilyModel(model, dir.path().string(), error)) << error;
        Tri::CTriMesh mesh;
        ASSERT_TRUE(mesh.LoadModel(dir.file(model.name + ".off").c_str(), 3));
        EXPECT_EQ(mesh.m_nVertices, static_cast<int>(model.mesh.positions.size()));
        ASSERT_EQ(mesh.m_nTriangles, static_cast<int>(model.mesh.triangles.size()));
        // Since the mesh is closed, the loaded mesh must have no boundary edge.
        for (int e = 0; e < mesh.m_nEdges; ++e)
            EXPECT_EQ(mesh.m_pEdges[e].m_boundary, 0) << "edge " << e;
        LabelFile::Values labels;
        std::string why;
        ASSERT_TRUE(LabelFile::ReadValues(dir.file(model.name + "_gt.seg"), LabelFile::NumberForm::Integer,
                                          static_cast<std::size_t>(mesh.m_nTriangles), labels, why))
            << why;
        EXPECT_EQ(labels.stopLine, 0);
        EXPECT_EQ(labels.values, model.mesh.labels);
    }
    std::string error;
    // Writing into a folder that does not exist must fail, with an error naming the model's OFF
    // file.
    EXPECT_FALSE(family::WriteFamilyModel(family::MakeGoblet(1, 0, 500), dir.file("no/such/folder"), error));
    EXPECT_NE(error.find("goblet00.off"), std::string::npos) << error;
}

// Runs the tool through the shell with its output thrown away and checks only the exit status: 0
// on success, 2 for bad arguments, 1 for a missing output folder.
TEST(MakeFamilyTool, WritesTheFamilyAndRefusesBadArguments)
{
    testsupport::TempDir dir;
    const std::string tool = "'" PLEXO_MAKE_FAMILY_EXE "'";
    const std::string quiet = " >/dev/null 2>&1";
    const std::string folder = " '" + dir.path().string() + "'";
    auto run = [&](const std::string& args) {
        const int status = std::system((tool + " " + args + quiet).c_str());
        // A run that does not exit normally yields -1, which matches none of the expected
        // statuses.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("--family=quadrupeds --count=2 --triangles=1000" + folder), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("quadruped01.off")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("quadruped01_gt.seg")));
    // A count of 2 must write quadruped01 but no quadruped02.
    EXPECT_FALSE(std::filesystem::exists(dir.file("quadruped02.off")));
    // The empty case runs the tool with no arguments at all, not even the folder.
    for (const char* bad : {"--family=cats", "--count=0", "--count=x", "--triangles=5", "--colour=red", ""})
        EXPECT_EQ(run(std::string(bad) + (std::string(bad).empty() ? "" : folder)), 2) << bad;
    EXPECT_EQ(run("--count=1" + folder + "/missing"), 1);
}
