// Co-segmentation of a set: groups whose descriptors come from a few
// well-separated prototypes get one part per prototype, the same in every
// model, numbered by area; a generated family comes out the same on every
// thread count; impossible requests are refused with a reason.
#include "coseg/CoSeg.h"
#include "coseg/CoSegmenter.h"
#include "coseg/PatchDescriptors.h"
#include "geometry/TriMesh.h"
#include "overseg/OverSeg.h"
#include "overseg/SegTestMeshes.h"

#include "ShapeFamily.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// A model as a chain of groups, part of group g = parts[g]: neighbours of
// one part share long flat borders, neighbours of different parts a short
// sharp crease. Descriptors: a 4-bin block peaked at the part's bin, plus
// noise, and an LPS-like block.
CoSegModel chainModel(const std::vector<int>& parts, const std::vector<double>& partArea, std::mt19937& engine)
{
    auto noise = [&] { return 0.05 * (engine() / 4294967296.0); };
    CoSegModel m;
    m.name = "chain";
    for (std::size_t g = 0; g < parts.size(); ++g) {
        m.groups.triangles.push_back({static_cast<int>(g)});
        m.groups.areas.push_back(partArea[parts[g]]);
        std::vector<double> row(4, 0.0);
        row[parts[g]] = 0.8;
        for (double& v : row)
            v += noise();
        const double lps = parts[g] == 1 ? 0.9 : 0.2;
        row.insert(row.end(), {lps, 1.0 - lps, 0.0});
        m.descriptors.push_back(row);
        if (g > 0) {
            const bool sameGroup = parts[g] == parts[g - 1];
            m.groups.borders.push_back({static_cast<int>(g - 1), static_cast<int>(g), sameGroup ? 2.0 : 0.5,
                                        sameGroup ? 0.0 : 1.5});
        }
    }
    return m;
}

// True when `a` equals `b` up to renaming the labels.
bool sameUpToRenaming(const std::vector<int>& a, const std::vector<int>& b)
{
    std::map<int, int> forward, backward;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (forward.emplace(a[i], b[i]).first->second != b[i] || backward.emplace(b[i], a[i]).first->second != a[i])
            return false;
    return true;
}

}  // namespace

TEST(CoSegmenter, GroupsOfOnePrototypeGetOnePartInEveryModelNumberedByArea)
{
    std::mt19937 engine(7);
    // Prototype 0 covers the most area (10 groups of area 2), then 2 (14 of
    // area 1), 1 (one group per model) and 3 (5 groups of area 0.5).
    const std::vector<double> partArea{2.0, 1.0, 1.0, 0.5};
    const std::vector<std::vector<int>> layouts{
        {0, 0, 0, 1, 2, 2, 2, 2, 3}, {2, 2, 2, 1, 0, 0, 3}, {0, 0, 1, 2, 2, 2, 3, 3}, {3, 2, 2, 2, 2, 1, 0, 0, 0}};
    std::vector<CoSegModel> models;
    std::vector<int> truth;
    for (const std::vector<int>& layout : layouts) {
        models.push_back(chainModel(layout, partArea, engine));
        truth.insert(truth.end(), layout.begin(), layout.end());
    }
    CoSegParams params;
    params.parts = 4;
    params.overClusters = 8;
    CoSegResult result;
    std::string why;
    ASSERT_TRUE(CoSegment(models, {4, 3}, params, result, why)) << why;
    ASSERT_EQ(result.groupParts.size(), layouts.size());
    std::vector<int> found;
    for (const std::vector<int>& parts : result.groupParts)
        found.insert(found.end(), parts.begin(), parts.end());
    EXPECT_TRUE(sameUpToRenaming(found, truth));
    // Parts numbered by area: prototype 0 is part 0, prototype 2 part 1.
    EXPECT_EQ(result.groupParts[0][0], 0);
    EXPECT_EQ(result.groupParts[0][4], 1);
    EXPECT_EQ(result.partSizes, (std::vector<int>{10, 14, 4, 5}));
}

TEST(CoSegmenter, AGeneratedFamilyComesOutTheSameOnEveryThreadCount)
{
    family::FamilyOptions options;
    options.count = 4;
    options.triangles = 800;
    std::vector<Tri::CTriMesh> meshes(static_cast<std::size_t>(options.count));
    std::vector<CoSegModel> models;
    CCoSeg coseg;
    int i = 0;
    for (const family::FamilyModel& fm : family::MakeFamily(options)) {
        segtest::MeshShape shape;
        for (const auto& p : fm.mesh.positions)
            shape.positions.push_back({static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
        shape.triangles = fm.mesh.triangles;
        Tri::CTriMesh& mesh = meshes[i++];
        segtest::build(mesh, shape);
        COverSeg overseg(&mesh);
        int count = 15;
        std::vector<int> patches;
        overseg.compute(count, patches);
        std::vector<float> cg;
        ASSERT_EQ(coseg.calcFeatureCG(&mesh, cg), 1);
        models.push_back(DescribeModel(mesh, fm.name, patches, count, {{CoSegDescriptor::CG, cg}}, {}).model);
    }
    CoSegParams params;
    params.parts = 3;
    params.overClusters = 9;
    std::vector<std::vector<int>> reference;
    for (unsigned threads : {1u, 2u, 5u}) {
        params.threads = threads;
        CoSegResult result;
        std::string why;
        ASSERT_TRUE(CoSegment(models, DescriptorBlockSizes(1, DescribeParams().bins), params, result, why)) << why;
        if (reference.empty())
            reference = result.groupParts;
        EXPECT_EQ(result.groupParts, reference) << threads << " threads";
    }
}

TEST(CoSegmenter, RefusesWhatCannotBeDone)
{
    std::mt19937 engine(1);
    std::vector<CoSegModel> models{chainModel({0, 1, 2}, {1, 1, 1}, engine)};
    CoSegParams params;
    CoSegResult result;
    std::string why;
    params.parts = 4;
    EXPECT_FALSE(CoSegment(models, {4, 3}, params, result, why));
    EXPECT_EQ(why, "3 patch groups cannot make 4 parts");
    params.parts = 2;
    EXPECT_FALSE(CoSegment(models, {5, 3}, params, result, why));
    EXPECT_NE(why.find("a descriptor of 7 values, not 8"), std::string::npos) << why;
    models[0].descriptors.pop_back();
    EXPECT_FALSE(CoSegment(models, {4, 3}, params, result, why));
    EXPECT_NE(why.find("2 descriptors for 3 patch groups"), std::string::npos) << why;
    models[0] = chainModel({0, 1, 2}, {1, 1, 1}, engine);
    params.maxGroups = 2;
    EXPECT_FALSE(CoSegment(models, {4, 3}, params, result, why));
    EXPECT_EQ(why, "3 patch groups are more than 2 can be clustered at once (fewer patches or models)");
    params.maxGroups = 3000;
    params.memoryLimit = 64;
    EXPECT_FALSE(CoSegment(models, {4, 3}, params, result, why));
    EXPECT_EQ(why, "not enough memory to cluster 3 patch groups");
    EXPECT_TRUE(result.groupParts.empty());
}
