// The Co-Segment command end to end on a generated family with known parts
// (AGD and CG computed in the program, or read from value files): the
// labels match the ground truth after one matching of labels over the whole
// set, the files are written and round-trip through Load Seg., a second run
// starts from the patches, and models or options it cannot use are
// reported.
#include "SegCommandFixture.h"

#include "ShapeFamily.h"
#include "coseg/CoSeg.h"
#include "overseg/OverSeg.h"
#include "workbench/CoSegmentCommand.h"
#include "workbench/SegFileCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <sstream>

namespace {

// Over-segmentation size for every model; the patch file names carry this number as "_20".
constexpr int kPatches = 20;

// Reads whitespace-separated integers until the first non-integer or the end of the text.
std::vector<int> readInts(const std::string& path)
{
    std::istringstream in(testsupport::readText(path));
    std::vector<int> values;
    for (int v; in >> v;)
        values.push_back(v);
    return values;
}

class CoSegmentCommandTest : public segcmd::SegCommandTest {
protected:
    // Writes a family of `count` models, loads them and gives each its
    // over-segmentation as Load Patch would (labels, m_nPatches, and the
    // <model>_20.txt file). Keeps the ground truth.
    void loadFamily(family::Family kind, int count, int triangles)
    {
        family::FamilyOptions options;
        options.family = kind;
        options.count = count;
        options.triangles = triangles;
        // `load` makes each new model current, so `current()` below is the model just written.
        for (const family::FamilyModel& model : family::MakeFamily(options)) {
            std::string error;
            ASSERT_TRUE(family::WriteFamilyModel(model, dir.path().string(), error)) << error;
            load(dir.file(model.name + ".off"));
            Tri::CTriMesh& mesh = current();
            COverSeg overseg(&mesh);
            int patches = kPatches;
            std::vector<int> labels;
            // `compute` takes the patch count by reference and may change it; the assert requires
            // exactly 20 patches.
            overseg.compute(patches, labels);
            ASSERT_EQ(patches, kPatches);
            for (int t = 0; t < mesh.m_nTriangles; ++t)
                mesh.m_pTriangles[t].m_label = labels[t];
            mesh.m_nPatches = kPatches;
            // The save's console output is captured and thrown away.
            testing::internal::CaptureStdout();
            ASSERT_TRUE(wb.m_coSeg->saveOverSeg(&mesh, dir.file(model.name + "_20.txt")));
            testing::internal::GetCapturedStdout();
            names.push_back(model.name);
            truth.push_back(model.mesh.labels);
        }
    }

    // Share of the area labelled like the ground truth under the best
    // one-to-one matching of labels for the whole set (all matchings tried).
    double setAccuracy(int parts) const
    {
        // The number of truth parts comes from the first model's largest label + 1; every model is
        // assumed to use the same label range.
        const int truthParts = 1 + *std::max_element(truth[0].begin(), truth[0].end());
        // overlap[p][q] is the area labelled p by the command and q by the ground truth, summed
        // over all models of the set.
        std::vector<std::vector<double>> overlap(parts, std::vector<double>(truthParts, 0.0));
        double total = 0.0;
        for (std::size_t m = 0; m < truth.size(); ++m) {
            const Tri::CTriMesh& mesh = *static_cast<Tri::CTriMesh*>(wb.m_modelList.GetModel(static_cast<int>(m)));
            for (int t = 0; t < mesh.m_nTriangles; ++t) {
                overlap[mesh.m_pTriangles[t].m_label][truth[m][t]] += mesh.m_pTriangles[t].m_area;
                total += mesh.m_pTriangles[t].m_area;
            }
        }
        // Padded to max(parts, truthParts) so that every label can be matched; a result label
        // mapped to an index ≥ truthParts counts no area.
        std::vector<int> match(std::max(parts, truthParts));
        std::iota(match.begin(), match.end(), 0);
        double best = 0.0;
        // Starting from the sorted order, next_permutation visits all n! matchings, e.g. 6 for 3
        // parts and 3 truth parts.
        do {
            double agreeing = 0.0;
            for (int p = 0; p < parts; ++p)
                if (match[p] < truthParts)
                    agreeing += overlap[p][match[p]];
            best = std::max(best, agreeing);
        } while (std::next_permutation(match.begin(), match.end()));
        // Agreeing area over total area, so the value lies in 0..1.
        return best / total;
    }

    // Turns SDF and GCurv off; the header the command prints for these options shows SDF = 0, AGD
    // = 2, GCurv = 0, CG = 2.
    static CoSegmentOptions agdAndCg(int parts)
    {
        CoSegmentOptions options;
        options.parts = parts;
        options.sdf = false;
        options.gcurv = false;
        return options;
    }

    std::vector<std::string> names;
    std::vector<std::vector<int>> truth;
};

}  // namespace

TEST_F(CoSegmentCommandTest, GobletsGetTheirPartsConsistentlyAndTheFilesRoundTrip)
{
    loadFamily(family::Family::Goblets, 6, 1500);
    std::string out;
    SegCommandResult result;
    out = console([&] { result = cmdCoSegment(wb, agdAndCg(3)); });
    ASSERT_TRUE(result.ok) << result.note << out;
    EXPECT_TRUE(result.modelsChanged);
    // The exact header also pins the default bin count k = 16 and that the values were computed
    // rather than read.
    EXPECT_NE(out.find(" # coseg: Co-segment into 3 parts:\n   SDF = 0, AGD = 2, GCurv = 0, CG = 2, k = 16, "
                       "values = computed\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("  * Cluster "), std::string::npos) << out;
    EXPECT_NE(out.find(" # co-segmentation is finished!"), std::string::npos) << out;
    EXPECT_GE(setAccuracy(3), 0.8);

    for (std::size_t m = 0; m < names.size(); ++m) {
        SCOPED_TRACE(names[m]);
        Tri::CTriMesh& mesh = model(static_cast<int>(m));
        EXPECT_TRUE(mesh.GetDisplayFlag(kShowLabelColors));
        EXPECT_EQ(mesh.m_nPatches, kPatches);
        // The .txt file holds one label per patch, the .seg file one label per triangle.
        const std::vector<int> perPatch = readInts(dir.file(names[m] + "_20_cs.txt"));
        const std::vector<int> perTriangle = readInts(dir.file(names[m] + "_20_cs.seg"));
        ASSERT_EQ(perPatch.size(), static_cast<std::size_t>(kPatches));
        ASSERT_EQ(perTriangle.size(), static_cast<std::size_t>(mesh.m_nTriangles));
        for (int t = 0; t < mesh.m_nTriangles; ++t) {
            EXPECT_EQ(mesh.m_pTriangles[t].m_label, perTriangle[t]);
            ASSERT_GE(perTriangle[t], 0);
            ASSERT_LT(perTriangle[t], 3);
        }
        // Load Seg. of the patch file over the over-segmentation gives the
        // triangle file again.
        Workbench fresh;
        // A fresh workbench, so nothing from `wb` carries into the reload; the console of the
        // three calls is discarded.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(fresh.m_modelList.AddTriMesh(dir.file(names[m] + ".off").c_str(), 3));
        Tri::CTriMesh& again = *static_cast<Tri::CTriMesh*>(fresh.m_modelList.GetCurrentModel());
        ASSERT_TRUE(fresh.m_coSeg->loadOverSeg(&again, dir.file(names[m] + "_20.txt")));
        // Applying the patch labels over the reloaded over-segmentation must reproduce every
        // triangle label of the .seg file.
        const SegCommandResult loaded = cmdLoadPatchSeg(fresh, dir.file(names[m] + "_20_cs.txt"));
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded.ok) << loaded.note;
        for (int t = 0; t < again.m_nTriangles; ++t)
            ASSERT_EQ(again.m_pTriangles[t].m_label, perTriangle[t]) << "triangle " << t;
    }
}

TEST_F(CoSegmentCommandTest, ARunAgainStartsFromThePatchesAndRepeatsItself)
{
    loadFamily(family::Family::Goblets, 4, 1000);
    SegCommandResult first, second, third;
    console([&] { first = cmdCoSegment(wb, agdAndCg(3)); });
    ASSERT_TRUE(first.ok) << first.note;
    const std::string firstFile = read(names[0] + "_20_cs.seg");
    // Two parts from the same patches, then three again: the first result.
    console([&] { second = cmdCoSegment(wb, agdAndCg(2)); });
    ASSERT_TRUE(second.ok) << second.note;
    for (int t = 0; t < model(0).m_nTriangles; ++t)
        ASSERT_LT(model(0).m_pTriangles[t].m_label, 2);
    EXPECT_EQ(readInts(dir.file(names[0] + "_20_cs.txt")).size(), static_cast<std::size_t>(kPatches));
    console([&] { third = cmdCoSegment(wb, agdAndCg(3)); });
    ASSERT_TRUE(third.ok) << third.note;
    EXPECT_EQ(read(names[0] + "_20_cs.seg"), firstFile);
}

TEST_F(CoSegmentCommandTest, ValueFilesAreReadWhenAskedAndBadOnesSkipTheirModel)
{
    loadFamily(family::Family::Goblets, 3, 800);
    // Value files for every model: AGD from the computation's file, CG as
    // written by Calc. Std. Feature.
    for (std::size_t m = 0; m < names.size(); ++m) {
        std::vector<float> agd, cg;
        console([&] {
            // The AGD file is not written here; the later removal of <name>.agd.txt relies on the
            // AGD computation leaving that file.
            ASSERT_EQ(wb.m_coSeg->calcFeatureAGD(&model(static_cast<int>(m)), agd), 1);
            ASSERT_EQ(wb.m_coSeg->calcFeatureCG(&model(static_cast<int>(m)), cg), 1);
            ASSERT_TRUE(CCoSeg::saveFeatureValues(cg, dir.file(names[m] + ".cg.txt")));
        });
    }
    CoSegmentOptions options = agdAndCg(3);
    options.valueFiles = true;
    SegCommandResult result;
    std::string out = console([&] { result = cmdCoSegment(wb, options); });
    ASSERT_TRUE(result.ok) << result.note << out;
    EXPECT_NE(out.find("values = files"), std::string::npos);

    // A short file and a missing one: their models are named and left out.
    writeFile(names[1] + ".cg.txt", "0.5\n0.25\n");
    std::filesystem::remove(dir.file(names[2] + ".agd.txt"));
    out = console([&] { result = cmdCoSegment(wb, options); });
    // The run reports failure even though the remaining model is still co-segmented.
    EXPECT_FALSE(result.ok);
    EXPECT_NE(out.find(names[1] + ": " + dir.file(names[1] + ".cg.txt") + " holds 2 values for "), std::string::npos)
        << out;
    EXPECT_NE(out.find(names[2] + ": cannot open " + dir.file(names[2] + ".agd.txt")), std::string::npos) << out;
    EXPECT_NE(out.find("  - " + names[2] + " skipped"), std::string::npos) << out;
    // The model left is co-segmented alone.
    EXPECT_NE(out.find(" # co-segmentation is finished!"), std::string::npos) << out;

    // SDF has no computation yet: computed values fall back to its file.
    options.valueFiles = false;
    // With SDF on and value files off, the command falls back to <name>.sdf.txt, which no model
    // has, so every model is skipped.
    options.sdf = true;
    out = console([&] { result = cmdCoSegment(wb, options); });
    EXPECT_FALSE(result.ok);
    EXPECT_NE(out.find("  - SDF is not computed in the program; reading " + dir.file(names[0] + ".sdf.txt")),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("no model with patches and descriptor values; nothing co-segmented!"), std::string::npos);
}

TEST_F(CoSegmentCommandTest, WhatCannotBeCoSegmentedIsReportedAndChangesNothing)
{
    SegCommandResult result;
    std::string out = console([&] { result = cmdCoSegment(wb, agdAndCg(3)); });
    EXPECT_FALSE(result.ok);
    // With no model the whole output is a single error line.
    EXPECT_EQ(out, "  $$ ERROR: no model is loaded; nothing done!\n");

    load(writeModel("cube.off", segtest::cube()));
    out = console([&] { result = cmdCoSegment(wb, agdAndCg(3)); });
    EXPECT_FALSE(result.ok);
    EXPECT_NE(out.find("  - cube has no patch information (Load Patch loads an over-segmentation); skipped\n"),
              std::string::npos)
        << out;

    loadFamily(family::Family::Goblets, 2, 600);
    // Both 0 and 65 lie outside 1..64.
    for (int parts : {0, 65}) {
        out = console([&] { result = cmdCoSegment(wb, agdAndCg(parts)); });
        EXPECT_FALSE(result.ok);
        EXPECT_NE(out.find("#Parts must lie in 1..64 and Bins (k) in 1..1000; nothing co-segmented!"),
                  std::string::npos)
            << out;
    }
    // More parts than patch groups: nothing changes.
    const std::vector<int> before = segtest::labelsOf(model(1));
    // Two models of 20 patches give 40 patches, fewer than 60; the labels and files must stay as
    // they were.
    out = console([&] { result = cmdCoSegment(wb, agdAndCg(60)); });
    EXPECT_FALSE(result.ok);
    EXPECT_NE(out.find("cannot make 60 parts; nothing co-segmented!"), std::string::npos) << out;
    EXPECT_EQ(segtest::labelsOf(model(1)), before);
    EXPECT_FALSE(exists(names[0] + "_20_cs.txt"));
}

TEST_F(CoSegmentCommandTest, AResultFileThatWouldReplaceAModelIsRefusedButTheLabelsAreSet)
{
    loadFamily(family::Family::Goblets, 2, 600);
    std::filesystem::create_symlink(dir.file(names[0] + ".off"), dir.file(names[0] + "_20_cs.txt"));
    const std::string model0 = read(names[0] + ".off");
    SegCommandResult result;
    const std::string out = console([&] { result = cmdCoSegment(wb, agdAndCg(2)); });
    EXPECT_FALSE(result.ok);
    EXPECT_NE(out.find("not overwritten"), std::string::npos) << out;
    EXPECT_EQ(read(names[0] + ".off"), model0);
    EXPECT_TRUE(exists(names[0] + "_20_cs.seg"));
    EXPECT_TRUE(model(0).GetDisplayFlag(kShowLabelColors));
}

TEST(CoSegmentOptions, CountsParseLikeThePanelsOtherCounts)
{
    // Surrounding spaces are accepted; 0 and non-numeric input fall back to 3 parts, and an empty
    // bin count falls back to 16.
    EXPECT_EQ(ParsePartCount(" 5 "), 5);
    EXPECT_EQ(ParsePartCount("0"), 3);
    EXPECT_EQ(ParsePartCount("abc"), 3);
    EXPECT_EQ(ParseBinCount("32"), 32);
    EXPECT_EQ(ParseBinCount(""), 16);
}
