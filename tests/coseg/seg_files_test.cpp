// CCoSeg's segmentation files: every loader's success, open failure and
// count mismatch, truncation of triangle labels, out-of-range labels, the
// writers (including unwritable paths) and the patch-to-segment conversion.
#include "coseg/CoSeg.h"
#include "overseg/SegTestMeshes.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using segtest::build;
using segtest::labelsOf;
using segtest::setLabels;
using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

const std::vector<int> kCubeLabels{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};

class SegFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        build(mesh, segtest::cube());
        setLabels(mesh, kCubeLabels);
        mesh.m_nPatches = 6;
    }
    // Runs `op` with the console captured; returns what it printed.
    template <class Op>
    std::string console(Op op)
    {
        CaptureStdout();
        op();
        return GetCapturedStdout();
    }
    TempDir dir;
    Tri::CTriMesh mesh;
    CCoSeg coSeg;
};

TEST_F(SegFiles, OverSegLargestIndexSetsThePatchCount)
{
    writeText(dir.file("o.txt"), "0 1 2\n3 4 5 6 7 8 9\n0\n0\n");
    bool ok = false;
    EXPECT_EQ(console([&] { ok = coSeg.loadOverSeg(&mesh, dir.file("o.txt")); }),
              "  * Over-segmentation Result ... ( #Patches = 10) loaded!\n");
    EXPECT_TRUE(ok);
    EXPECT_EQ(mesh.m_nPatches, 10);
    EXPECT_EQ(labelsOf(mesh), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0}));
    EXPECT_TRUE(mesh.GetDisplayFlag(kShowLabelColors));
}

struct MismatchCase {
    const char* name;
    std::string text;       // file content
    std::string expected;   // console
    int loader;             // 0 over-seg, 1 patch seg, 2 triangle seg
};

class LoaderMismatch : public SegFiles, public ::testing::WithParamInterface<MismatchCase> {};

// A file of the wrong length changes neither labels nor patch count; only the
// over-segmentation loader says so.
TEST_P(LoaderMismatch, LeavesTheModelUnchanged)
{
    const MismatchCase& c = GetParam();
    writeText(dir.file("f.txt"), c.text);
    bool ok = true;
    const std::string out = console([&] {
        if (c.loader == 0)
            ok = coSeg.loadOverSeg(&mesh, dir.file("f.txt"));
        else if (c.loader == 1)
            ok = coSeg.loadPatchSeg(&mesh, dir.file("f.txt"));
        else
            ok = coSeg.loadTriSeg(&mesh, dir.file("f.txt"));
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(labelsOf(mesh), kCubeLabels);
    EXPECT_EQ(mesh.m_nPatches, 6);
}

const std::string kOverSegFail =
    "  * Over-segmentation Result ... \n $ ERROR: Load Over-segmentation result FAIL! (Check file)\n";

INSTANTIATE_TEST_SUITE_P(
    Files, LoaderMismatch,
    ::testing::Values(MismatchCase{"OverSegOneShort", "0 1 2 3 4 5 0 1 2 3 4", kOverSegFail, 0},
                      MismatchCase{"OverSegOneLong", "0 1 2 3 4 5 0 1 2 3 4 5 0", kOverSegFail, 0},
                      MismatchCase{"OverSegNegativeIndex", "0 1 2 3 4 5 0 1 2 3 4 -1", kOverSegFail, 0},
                      MismatchCase{"OverSegIndexBeyondTriangles", "0 1 2 3 4 5 0 1 2 3 4 12", kOverSegFail, 0},
                      MismatchCase{"OverSegStopsAtText", "0 1 2 3 4 5 x 0 1 2 3 4", kOverSegFail, 0},
                      MismatchCase{"PatchSegOneLong", "1 1 1 1 1 1 1", "  * Load Segmentation ... ", 1},
                      MismatchCase{"PatchSegOneShort", "1 1 1 1 1", "  * Load Segmentation ... ", 1},
                      MismatchCase{"TriSegOneShort", "1 1 1 1 1 1 1 1 1 1 1",
                                   "  * Load Triangle-based Segmentation Result ... ", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SegFiles, EveryLoaderReportsAFileThatCannotBeOpened)
{
    const std::string missing = dir.file("missing.txt");
    EXPECT_EQ(console([&] { coSeg.loadOverSeg(&mesh, missing); }),
              "  * Over-segmentation Result ...   $$ ERROR: Fail to load file!\n");
    EXPECT_EQ(console([&] { coSeg.loadPatchSeg(&mesh, missing); }),
              "  * Load Segmentation ...   $$ ERROR: Fail to load file!\n");
    EXPECT_EQ(console([&] { coSeg.loadTriSeg(&mesh, missing); }),
              "  * Load Triangle-based Segmentation Result ...   $$ ERROR: Fail to load file!\n");
    EXPECT_EQ(labelsOf(mesh), kCubeLabels);
}

TEST_F(SegFiles, PatchSegReplacesPatchBySegmentLabel)
{
    writeText(dir.file("s.txt"), "1\n1\n0\n0\n2\n2\n");
    EXPECT_EQ(console([&] { EXPECT_TRUE(coSeg.loadPatchSeg(&mesh, dir.file("s.txt"))); }),
              "  * Load Segmentation ... finished!\n");
    EXPECT_EQ(labelsOf(mesh), (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 2, 2, 2, 2}));
    EXPECT_EQ(mesh.m_nPatches, 6) << "the patch count stays";
}

TEST_F(SegFiles, PatchSegWithLabelsOutsideThePatchCountChangesNothing)
{
    // Labels of a triangle segmentation (0..5) in a model that counts 4
    // patches: label 5 has no entry in a 4-line file.
    mesh.m_nPatches = 4;
    writeText(dir.file("s.txt"), "1 1 0 0\n");
    const std::string out = console([&] { EXPECT_FALSE(coSeg.loadPatchSeg(&mesh, dir.file("s.txt"))); });
    EXPECT_EQ(out, "  * Load Segmentation ...   $$ ERROR: triangle 8 carries label 4, outside the 4 patches of the "
                   "model!\n");
    EXPECT_EQ(labelsOf(mesh), kCubeLabels);

    setLabels(mesh, std::vector<int>(12, -1));  // after a failed load
    EXPECT_FALSE(console([&] { EXPECT_FALSE(coSeg.loadPatchSeg(&mesh, dir.file("s.txt"))); }).empty());
    EXPECT_EQ(labelsOf(mesh), std::vector<int>(12, -1));
}

TEST_F(SegFiles, TriSegValuesAreTruncatedTowardZero)
{
    writeText(dir.file("t.seg"), "2.9 -0.5 -1.7 3\n0 0 0 0\n1e1 1 1 1\n");
    EXPECT_EQ(console([&] { EXPECT_TRUE(coSeg.loadTriSeg(&mesh, dir.file("t.seg"))); }),
              "  * Load Triangle-based Segmentation Result ... finished!\n");
    EXPECT_EQ(labelsOf(mesh), (std::vector<int>{2, 0, -1, 3, 0, 0, 0, 0, 10, 1, 1, 1}));
    EXPECT_EQ(mesh.m_nPatches, 6);
}

TEST_F(SegFiles, ClearPatchIdxKeepsThePatchCount)
{
    mesh.SetDisplayFlag(kShowLabelColors, true);
    coSeg.clearPatchIdx(&mesh);
    EXPECT_EQ(labelsOf(mesh), std::vector<int>(12, -1));
    EXPECT_EQ(mesh.m_nPatches, 6);
    EXPECT_FALSE(mesh.GetDisplayFlag(kShowLabelColors));
}

TEST_F(SegFiles, WritersPutOneLabelPerLine)
{
    const std::string expected = "0\n0\n1\n1\n2\n2\n3\n3\n4\n4\n5\n5\n";
    EXPECT_EQ(console([&] { EXPECT_TRUE(coSeg.saveOverSeg(&mesh, dir.file("o.txt"))); }),
              "  * Save Over-seg ... finished!\n");
    EXPECT_EQ(readText(dir.file("o.txt")), expected);
    EXPECT_EQ(console([&] { EXPECT_TRUE(coSeg.saveTriSeg(&mesh, dir.file("t.seg"))); }),
              "  * Save Triangle-based Segmentation Result ... finished!\n");
    EXPECT_EQ(readText(dir.file("t.seg")), expected);
}

TEST_F(SegFiles, UnwritableFilesAreNamed)
{
    const std::string bad = dir.file("no-such-folder/x.txt");
    EXPECT_EQ(console([&] { EXPECT_FALSE(coSeg.saveOverSeg(&mesh, bad)); }),
              "  * Save Over-seg ... \n  $$ ERROR: Fail to write file " + bad + "!\n");
    EXPECT_EQ(console([&] { EXPECT_FALSE(coSeg.saveTriSeg(&mesh, bad)); }),
              "  * Save Triangle-based Segmentation Result ... \n  $$ ERROR: Fail to write file " + bad + "!\n");
}

TEST_F(SegFiles, PatchToSegmentTakesTheFirstTriangleOfEachPatch)
{
    // Patch 2 has no triangle and takes triangle 0's segment.
    writeText(dir.file("p.txt"), "1 1 3 3 0 0\n");
    writeText(dir.file("s.fs"), "5 5 6 6 7 7\n");
    std::string out = console([&] {
        EXPECT_TRUE(coSeg.convertPatchIdxToSegIdx(dir.file("p.txt"), dir.file("s.fs"), dir.file("s.ps")));
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(readText(dir.file("s.ps")), "7\n5\n5\n6\n");

    out = console([&] {
        EXPECT_FALSE(coSeg.convertPatchIdxToSegIdx(dir.file("p.txt"), dir.file("none.fs"), dir.file("n.ps")));
    });
    EXPECT_EQ(out, "") << "a missing input ends the conversion silently";
    EXPECT_FALSE(std::filesystem::exists(dir.file("n.ps")));

    writeText(dir.file("short.fs"), "5 5 6\n");
    out = console([&] {
        EXPECT_FALSE(coSeg.convertPatchIdxToSegIdx(dir.file("p.txt"), dir.file("short.fs"), dir.file("m.ps")));
    });
    EXPECT_NE(out.find("$$ ERROR"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("m.ps")));
}

}  // namespace
