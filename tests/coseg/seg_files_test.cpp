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

// Runs each CCoSeg loader and writer on a twelve-triangle cube whose labels and patch count the
// fixture sets before every test, with stdout captured so the exact progress and error text can be
// compared. A loader must either succeed fully or leave labels and patch count as SetUp left them,
// while printing the file's path and the reason it was refused. A writer must refuse labels its
// matching loader could not read back and then create no file. kCubeLabels gives each pair of
// consecutive triangles its own patch, six in all.
const std::vector<int> kCubeLabels{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};

// gtest builds a new fixture object for every TEST_F and TEST_P, so each test gets its own
// temporary folder, mesh and CCoSeg.
class SegFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        build(mesh, segtest::cube());
        setLabels(mesh, kCubeLabels);
        // Six is the largest label in kCubeLabels plus one; the refusal tests check that this
        // count survives a failed load.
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
    // Line breaks do not matter here: twelve values spread over four lines give one index per
    // triangle in order. The largest index, 9, gives 10 patches.
    writeText(dir.file("o.txt"), "0 1 2\n3 4 5 6 7 8 9\n0\n0\n");
    bool ok = false;
    EXPECT_EQ(console([&] { ok = coSeg.loadOverSeg(&mesh, dir.file("o.txt")); }),
              "  * Over-segmentation Result ... ( #Patches = 10) loaded!\n");
    EXPECT_TRUE(ok);
    EXPECT_EQ(mesh.m_nPatches, 10);
    EXPECT_EQ(labelsOf(mesh), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0}));
    // A successful over-segmentation load also switches on label colouring.
    EXPECT_TRUE(mesh.GetDisplayFlag(kShowLabelColors));
}

// A bad label file: its content (or, with `device`, a path to read instead),
// the loader, and the console text with <f> for the file's path.
struct BadFileCase {
    const char* name;
    std::string text;
    int loader;  // 0 over-seg, 1 patch seg, 2 triangle seg
    std::string expected;
    // When set, the test links f.txt to this path instead of writing text, and skips the case on
    // systems where the path does not exist.
    const char* device = nullptr;
};

class LoaderRefusesBadFile : public SegFiles, public ::testing::WithParamInterface<BadFileCase> {};

// A bad file changes neither labels nor patch count, and the console names
// the file and what is wrong with it.
TEST_P(LoaderRefusesBadFile, LeavesTheModelUnchangedAndSaysWhy)
{
    const BadFileCase& c = GetParam();
    std::string path = dir.file("f.txt");
    if (c.device) {
        if (!std::filesystem::exists(c.device))
            GTEST_SKIP() << c.device << " is not available here";
        // The link keeps f.txt as the path the loader is handed, so the <f> placeholders still
        // match what the loader prints.
        std::filesystem::create_symlink(c.device, path);  // a link to it behaves the same
    } else {
        writeText(path, c.text);
    }
    // ok starts true so that EXPECT_FALSE proves the loader itself returned false.
    bool ok = true;
    const std::string out = console([&] {
        if (c.loader == 0)
            ok = coSeg.loadOverSeg(&mesh, path);
        else if (c.loader == 1)
            ok = coSeg.loadPatchSeg(&mesh, path);
        else
            ok = coSeg.loadTriSeg(&mesh, path);
    });
    std::string expected = c.expected;
    // Each pass replaces the first <f> still left, and the loop ends once none remain.
    for (std::size_t at; (at = expected.find("<f>")) != std::string::npos;)
        expected.replace(at, 3, path);
    EXPECT_FALSE(ok);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(labelsOf(mesh), kCubeLabels);
    EXPECT_EQ(mesh.m_nPatches, 6);
}

// When a file is read but its content is refused, the header ends its line before the error. When
// the file cannot be read at all, as in kOverSegUnread, the error follows the header on the same
// line.
const std::string kOverSegFail =
    "  * Over-segmentation Result ... \n $ ERROR: Load Over-segmentation result FAIL! (Check file)\n  $$ ERROR: <f>: ";
const std::string kOverSegUnread = "  * Over-segmentation Result ...   $$ ERROR: Fail to load file!\n  $$ ERROR: <f>: ";
const std::string kPatchSegFail = "  * Load Segmentation ... \n  $$ ERROR: <f>: ";
const std::string kTriSegFail = "  * Load Triangle-based Segmentation Result ... \n  $$ ERROR: <f>: ";
const std::string kTooLarge = "larger than 66304 bytes, more than it can validly hold\n";  // 12 values

INSTANTIATE_TEST_SUITE_P(
    Files, LoaderRefusesBadFile,
    ::testing::Values(
        BadFileCase{"OverSegOneShort", "0 1 2 3 4 5 0 1 2 3 4", 0, kOverSegFail + "11 values for 12 triangles\n"},
        BadFileCase{"OverSegOneLong", "0 1 2 3 4 5 0 1 2 3 4 5 0", 0, kOverSegFail + "13 values for 12 triangles\n"},
        BadFileCase{"OverSegNegativeIndex", "0 1 2 3\n4 5 0 1\n\n\n\n\n2 -3 4 0\n", 0,
                    kOverSegFail + "line 7: -3 is not a patch index\n"},
        BadFileCase{"OverSegHugeIndex", "0 1 2 3 4 5 0 1 2 3 4 2000000000", 0,
                    kOverSegFail + "line 1: 2000000000 is beyond the largest patch index allowed (999999)\n"},
        BadFileCase{"OverSegStopsAtText", "0 1 2 3 4 5\nx 0 1 2 3 4", 0,
                    kOverSegFail + "line 2: \"x\" is not a number\n"},
        BadFileCase{"OverSegCrOnlyLineEnds", "0\r1\r2\r3\r4\r5\r0\r1\r2\r3\r4\r", 0,
                    kOverSegFail + "11 values for 12 triangles\n"},
        BadFileCase{"OverSegCrOnlyLineNumbers", "0\r1\r2\rz\r", 0, kOverSegFail + "line 4: \"z\" is not a number\n"},
        BadFileCase{"OverSegTooLarge", std::string(70000, ' '), 0, kOverSegUnread + kTooLarge},
        BadFileCase{"OverSegDevZero", "", 0, kOverSegUnread + kTooLarge, "/dev/zero"},
        BadFileCase{"TriSegDevUrandom", "", 2,
                    "  * Load Triangle-based Segmentation Result ...   $$ ERROR: Fail to load file!\n  $$ ERROR: <f>: " +
                        kTooLarge,
                    "/dev/urandom"},
        BadFileCase{"PatchSegOneLong", "1 1 1 1 1 1 1", 1, kPatchSegFail + "7 values for 6 patches\n"},
        BadFileCase{"PatchSegOneShort", "1 1 1 1 1", 1, kPatchSegFail + "5 values for 6 patches\n"},
        BadFileCase{"TriSegOneShort", "1 1 1 1 1 1 1 1 1 1 1", 2, kTriSegFail + "11 values for 12 triangles\n"},
        BadFileCase{"TriSegNotANumber", "1 1 1 1 1 1\n1 1 1 1 1 nan", 2,
                    kTriSegFail + "line 2: \"nan\" is not a number\n"},
        // One number parser for every label file: no fractions where
        // integers belong, no hexadecimal anywhere, no partial tokens, and
        // a value beyond int says so.
        BadFileCase{"OverSegFraction", "0 1 2 3 4 5 0 1 2 3 4\n0.5\n", 0,
                    kOverSegFail + "line 2: \"0.5\" is not an integer\n"},
        BadFileCase{"OverSegHex", "0 1 2 3 4 5 0 1 2 3 4 0x1", 0, kOverSegFail + "line 1: \"0x1\" is not a number\n"},
        BadFileCase{"OverSegNumberWithText", "0 1 2 3 4 5 0 1 2 3 4 7x", 0,
                    kOverSegFail + "line 1: \"7x\" is not a number\n"},
        BadFileCase{"OverSegBeyondInt", "0 1 2 3 4 5 0 1 2 3 4 2147483648", 0,
                    kOverSegFail + "line 1: \"2147483648\" is out of range\n"},
        BadFileCase{"PatchSegFraction", "1 1 0 0 2 2.5", 1, kPatchSegFail + "line 1: \"2.5\" is not an integer\n"},
        BadFileCase{"TriSegHex", "1 1 1 1 1 1 1 1 1 1 1 0x1", 2, kTriSegFail + "line 1: \"0x1\" is not a number\n"},
        BadFileCase{"TriSegBeyondInt", "1 1 1 1 1 1 1 1 1 1 1 -1e10", 2,
                    kTriSegFail + "line 1: \"-1e10\" is out of range\n"},
        // Segment labels become triangle labels that Save writes as a patch
        // file: what Load Patch would refuse is refused here.
        BadFileCase{"PatchSegNegativeLabel", "1 1\n0 -4 2 2", 1, kPatchSegFail + "line 2: -4 is not a segment label\n"},
        BadFileCase{"PatchSegMinusOne", "-1 1 0 0 2 2", 1, kPatchSegFail + "line 1: -1 is not a segment label\n"},
        BadFileCase{"PatchSegHugeLabel", "1 1 0 0 2 2147483647", 1,
                    kPatchSegFail + "line 1: 2147483647 is beyond the largest segment label allowed (999999)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SegFiles, OverSegIndicesNeedNotBeBelowTheTriangleCount)
{
    // Largest index 12 on 12 triangles: 13 patches, some of them empty.
    writeText(dir.file("o.txt"), "0 1 2 3 4 5 0 1 2 3 4 12");
    // Indices are not checked against the triangle count; the patch count is the largest index
    // plus one.
    EXPECT_EQ(console([&] { EXPECT_TRUE(coSeg.loadOverSeg(&mesh, dir.file("o.txt"))); }),
              "  * Over-segmentation Result ... ( #Patches = 13) loaded!\n");
    EXPECT_EQ(mesh.m_nPatches, 13);
}

TEST_F(SegFiles, HugeSparseFileIsRefusedWithoutReadingIt)
{
    // Seeking past the end and writing one byte gives a file about 3 GB long, so only its size can
    // be what makes the loader refuse it.
    const std::string path = dir.file("sparse.txt");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fseek(f, 3L << 30, SEEK_SET), 0);  // 3 GB, almost no disk
        std::fputc('0', f);
        std::fclose(f);
    }
    const std::string out = console([&] { EXPECT_FALSE(coSeg.loadTriSeg(&mesh, path)); });
    // Only the path and the start of the size message are compared, not the whole console text.
    EXPECT_NE(out.find(path + ": larger than 66304 bytes"), std::string::npos) << out;
    EXPECT_EQ(labelsOf(mesh), kCubeLabels);
}

TEST_F(SegFiles, EveryLoaderReportsAFileThatCannotBeOpened)
{
    const std::string missing = dir.file("missing.txt");
    // This is the system's text for a missing file, printed after the path.
    const std::string why = "  $$ ERROR: " + missing + ": No such file or directory\n";
    EXPECT_EQ(console([&] { coSeg.loadOverSeg(&mesh, missing); }),
              "  * Over-segmentation Result ...   $$ ERROR: Fail to load file!\n" + why);
    EXPECT_EQ(console([&] { coSeg.loadPatchSeg(&mesh, missing); }),
              "  * Load Segmentation ...   $$ ERROR: Fail to load file!\n" + why);
    EXPECT_EQ(console([&] { coSeg.loadTriSeg(&mesh, missing); }),
              "  * Load Triangle-based Segmentation Result ...   $$ ERROR: Fail to load file!\n" + why);
    // Handing the loader a folder gets its own reason, "is a folder".
    EXPECT_EQ(console([&] { coSeg.loadTriSeg(&mesh, dir.path().string()); }),
              "  * Load Triangle-based Segmentation Result ...   $$ ERROR: Fail to load file!\n  $$ ERROR: " +
                  dir.path().string() + ": is a folder\n");
    // None of the four failed loads touched the labels.
    EXPECT_EQ(labelsOf(mesh), kCubeLabels);
}

TEST_F(SegFiles, PatchSegReplacesPatchBySegmentLabel)
{
    // One segment label per patch: patches 0 and 1 get 1, 2 and 3 get 0, 4 and 5 get 2. Each
    // triangle then takes its patch's segment, so the pairs of kCubeLabels become 1 1 1 1 0 0 0 0
    // 2 2 2 2.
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
    // Triangles 8 and 9 carry label 4, the first at or beyond the count of 4, so triangle 8 is the
    // one named.
    EXPECT_EQ(out, "  * Load Segmentation ...   $$ ERROR: triangle 8 carries label 4, outside the 4 patches of the "
                   "model!\n");
    EXPECT_EQ(labelsOf(mesh), kCubeLabels);

    // Labels of -1 are refused as well, and the load leaves them as they were.
    setLabels(mesh, std::vector<int>(12, -1));  // after a failed load
    EXPECT_FALSE(console([&] { EXPECT_FALSE(coSeg.loadPatchSeg(&mesh, dir.file("s.txt"))); }).empty());
    EXPECT_EQ(labelsOf(mesh), std::vector<int>(12, -1));
}

TEST_F(SegFiles, TriSegValuesAreTruncatedTowardZero)
{
    // Values are read as decimals and cut toward zero: 2.9 gives 2, -0.5 gives 0, -1.7 gives -1
    // and 1e1 gives 10. Unlike in a patch file, -1 is kept here.
    writeText(dir.file("t.seg"), "2.9 -0.5 -1.7 3\n0 0 0 0\n1e1 1 1 1\n");
    EXPECT_EQ(console([&] { EXPECT_TRUE(coSeg.loadTriSeg(&mesh, dir.file("t.seg"))); }),
              "  * Load Triangle-based Segmentation Result ... finished!\n");
    EXPECT_EQ(labelsOf(mesh), (std::vector<int>{2, 0, -1, 3, 0, 0, 0, 0, 10, 1, 1, 1}));
    EXPECT_EQ(mesh.m_nPatches, 6);
}

// A patch file is written only when Load Patch can read it back.
TEST_F(SegFiles, SaveOverSegWritesOnlyPatchesThatExist)
{
    const std::string out = dir.file("o.txt");
    mesh.m_fileName = "cube";
    // With no patches the refusal names the model by m_fileName.
    mesh.m_nPatches = 0;
    EXPECT_EQ(console([&] { EXPECT_FALSE(coSeg.saveOverSeg(&mesh, out)); }),
              "  * Save Over-seg ... \n  $$ ERROR: cube has no patches; " + out + " not written!\n");
    mesh.m_nPatches = 6;
    std::vector<int> labels = kCubeLabels;
    // One unlabelled triangle is enough to refuse the whole file.
    labels[5] = -1;
    setLabels(mesh, labels);
    EXPECT_EQ(console([&] { EXPECT_FALSE(coSeg.saveOverSeg(&mesh, out)); }),
              "  * Save Over-seg ... \n  $$ ERROR: triangle 5 carries label -1, which is not a patch index; " + out +
                  " not written!\n");
    // Neither refused save created the file.
    EXPECT_FALSE(std::filesystem::exists(out));

    setLabels(mesh, kCubeLabels);
    // The round trip below loads the saved file into a freshly built cube and expects exactly the
    // labels that were written.
    EXPECT_TRUE(console([&] { return coSeg.saveOverSeg(&mesh, out); }).find("finished!") != std::string::npos);
    Tri::CTriMesh again;
    build(again, segtest::cube());
    console([&] { EXPECT_TRUE(coSeg.loadOverSeg(&again, out)); });
    EXPECT_EQ(labelsOf(again), kCubeLabels);
}

TEST_F(SegFiles, ClearPatchIdxKeepsThePatchCount)
{
    mesh.SetDisplayFlag(kShowLabelColors, true);
    // Every label becomes -1, the patch count stays, and label colouring is switched off.
    coSeg.clearPatchIdx(&mesh);
    EXPECT_EQ(labelsOf(mesh), std::vector<int>(12, -1));
    EXPECT_EQ(mesh.m_nPatches, 6);
    EXPECT_FALSE(mesh.GetDisplayFlag(kShowLabelColors));
}

TEST_F(SegFiles, WritersPutOneLabelPerLine)
{
    // Both writers give one label per line, in triangle order, each line ending with a newline.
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
    // The folder does not exist, so opening the file fails and the message names the full path.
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
        EXPECT_TRUE(coSeg.convertPatchIdxToSegIdx(dir.file("p.txt"), dir.file("s.fs"), dir.file("s.ps"), 12));
    });
    EXPECT_EQ(out, "");
    // For patch k the segment of the first triangle with index k is written: patch 0 first appears
    // at triangle 4 (7), patch 1 at triangle 0 (5), patch 2 nowhere (triangle 0's 5), patch 3 at
    // triangle 2 (6). There is one line per patch up to the largest index, 3.
    EXPECT_EQ(readText(dir.file("s.ps")), "7\n5\n5\n6\n");

    out = console([&] {
        EXPECT_FALSE(coSeg.convertPatchIdxToSegIdx(dir.file("p.txt"), dir.file("none.fs"), dir.file("n.ps"), 12));
    });
    // A missing segment file is reported with its path and the system's reason, and no output file
    // is made.
    EXPECT_EQ(out, "  $$ ERROR: " + dir.file("none.fs") + ": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("n.ps")));

    // Three segment values are too few for the triangles that p.txt indexes, so the conversion
    // fails and again writes nothing.
    writeText(dir.file("short.fs"), "5 5 6\n");
    out = console([&] {
        EXPECT_FALSE(coSeg.convertPatchIdxToSegIdx(dir.file("p.txt"), dir.file("short.fs"), dir.file("m.ps"), 12));
    });
    EXPECT_NE(out.find("$$ ERROR"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("m.ps")));
}

}  // namespace
