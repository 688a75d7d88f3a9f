// Segment graph, learning-label and model-names files.
#include "coseg/CoSeg.h"
#include "overseg/SegTestMeshes.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using segtest::build;
using segtest::setLabels;
using testsupport::readText;
using testsupport::TempDir;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Checks CCoSeg's segment-graph, learning-label and model-names writers, each test on a freshly
// built mesh in its own temporary folder. fourQuads gives a strip of eight triangles whose labels
// the tests set one by one. A graph file must list each pair of labels that share an edge once,
// smaller label first, with the pairs in ascending order. Every writer must report an error on
// stdout and create no file when its labels cannot be written.
segtest::MeshShape fourQuads()
{
    return segtest::strip({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}});
}

TEST(SegGraph, PairsOfTouchingLabelsAscending)
{
    TempDir dir;
    Tri::CTriMesh mesh;
    build(mesh, fourQuads());
    // Several edges can join the same two labels, yet each pair is written once, and nothing is
    // printed.
    setLabels(mesh, {2, 2, 0, 0, 2, 1, 1, 1});
    mesh.m_nPatches = 3;
    CCoSeg coSeg;
    CaptureStdout();
    EXPECT_TRUE(coSeg.saveSegGraph(&mesh, dir.file("g.sc")));
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(readText(dir.file("g.sc")), "0 1\n0 2\n1 2\n");
}

TEST(SegGraph, OfLabelsIncludesTheLargestLabel)
{
    TempDir dir;
    Tri::CTriMesh mesh;
    build(mesh, fourQuads());
    // The patch count plays no part here, and the writer prints the largest label, 3, on a line of
    // its own.
    setLabels(mesh, {0, 0, 1, 1, 2, 2, 3, 3});
    mesh.m_nPatches = 0;  // not needed here
    CCoSeg coSeg;
    CaptureStdout();
    EXPECT_TRUE(coSeg.saveSegGraphOfLabels(&mesh, dir.file("g.sc")));
    EXPECT_EQ(GetCapturedStdout(), "3\n");
    EXPECT_EQ(readText(dir.file("g.sc")), "0 1\n1 2\n2 3\n");
}

TEST(SegGraph, SeparatePiecesAndOpenEdgesJoinNothing)
{
    TempDir dir;
    Tri::CTriMesh mesh;
    build(mesh, segtest::twoTetrahedra());
    // Each tetrahedron carries a single label and they share no edge, so the file is empty and the
    // save still succeeds.
    setLabels(mesh, {0, 0, 0, 0, 1, 1, 1, 1});
    mesh.m_nPatches = 2;
    CCoSeg coSeg;
    EXPECT_TRUE(coSeg.saveSegGraph(&mesh, dir.file("g.sc")));
    EXPECT_EQ(readText(dir.file("g.sc")), "");
}

struct BadLabelCase {
    const char* name;
    std::vector<int> labels;
    int patches;
    // Picks saveSegGraphOfLabels instead of saveSegGraph.
    bool ofLabels;
};

class SegGraphBadLabels : public ::testing::TestWithParam<BadLabelCase> {};

TEST_P(SegGraphBadLabels, ReportsAndWritesNothing)
{
    const BadLabelCase& c = GetParam();
    TempDir dir;
    Tri::CTriMesh mesh;
    build(mesh, fourQuads());
    setLabels(mesh, c.labels);
    mesh.m_nPatches = c.patches;
    CCoSeg coSeg;
    CaptureStdout();
    // Any triangle labelled -1 makes either writer refuse and leave no file behind.
    const bool ok = c.ofLabels ? coSeg.saveSegGraphOfLabels(&mesh, dir.file("g.sc"))
                               : coSeg.saveSegGraph(&mesh, dir.file("g.sc"));
    EXPECT_NE(GetCapturedStdout().find("$$ ERROR"), std::string::npos);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(std::filesystem::exists(dir.file("g.sc")));
}

INSTANTIATE_TEST_SUITE_P(Labels, SegGraphBadLabels,
                         ::testing::Values(BadLabelCase{"Unlabelled", {0, 0, -1, -1, 1, 1, 1, 1}, 2, false},
                                           BadLabelCase{"UnlabelledOfLabels", {0, 0, -1, -1, 1, 1, 1, 1}, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Labels beyond the patch count (regions of a triangle segmentation, or no
// patches at all) size the table themselves.
TEST(SegGraph, LabelsBeyondThePatchCountSizeTheTable)
{
    // With no patches or with fewer patches than labels, the result is the same three pairs, sized
    // by labels up to 3.
    for (const int patches : {0, 3}) {
        TempDir dir;
        Tri::CTriMesh mesh;
        build(mesh, fourQuads());
        setLabels(mesh, {0, 0, 1, 1, 2, 2, 3, 3});
        mesh.m_nPatches = patches;
        CCoSeg coSeg;
        CaptureStdout();
        EXPECT_TRUE(coSeg.saveSegGraph(&mesh, dir.file("g.sc")));
        EXPECT_EQ(GetCapturedStdout(), "");
        EXPECT_EQ(readText(dir.file("g.sc")), "0 1\n1 2\n2 3\n");
    }
}

TEST(LearningLabel, EveryLabelUpToTheLargestWithOneBasedIndices)
{
    TempDir dir;
    Tri::CTriMesh mesh;
    build(mesh, fourQuads());
    // Traced: label 0 sits on triangles 1, 2, 5 and 7, written one-based as 2 3 6 8. Label 1 has
    // no triangle and gets an empty line. Label 2 gives 1 4 5. Triangle 6's -1 is left out. Each
    // index is followed by a space.
    setLabels(mesh, {2, 0, 0, 2, 2, 0, -1, 0});
    CCoSeg coSeg;
    EXPECT_TRUE(coSeg.saveLearningLabel(&mesh, dir.file("m_labels.txt")));
    EXPECT_EQ(readText(dir.file("m_labels.txt")),
              "label = 0\n2 3 6 8 \nlabel = 1\n\nlabel = 2\n1 4 5 \n");
}

TEST(LearningLabel, GroundTruthIdsBeyondTheTriangleCountAreValid)
{
    TempDir dir;
    Tri::CTriMesh mesh;
    build(mesh, fourQuads());
    setLabels(mesh, {0, 0, 0, 0, 0, 0, 0, 12});
    CCoSeg coSeg;
    EXPECT_TRUE(coSeg.saveLearningLabel(&mesh, dir.file("m_labels.txt")));
    const std::string text = readText(dir.file("m_labels.txt"));
    // The last fourteen characters are "label = 12\n" and "8 \n": label 12 is accepted though
    // there are only eight triangles, and triangle 7 is written one-based as 8.
    EXPECT_EQ(text.substr(text.size() - 14), "label = 12\n8 \n");
}

TEST(LearningLabel, CorruptHugeLabelWritesNothing)
{
    TempDir dir;
    Tri::CTriMesh mesh;
    build(mesh, fourQuads());
    // A single label this large makes the writer refuse and write no file.
    setLabels(mesh, {0, 0, 1, 1, 2000000000, 0, 0, 0});
    CCoSeg coSeg;
    CaptureStdout();
    EXPECT_FALSE(coSeg.saveLearningLabel(&mesh, dir.file("m_labels.txt")));
    EXPECT_NE(GetCapturedStdout().find("$$ ERROR"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("m_labels.txt")));
}

TEST(ModelNames, OneTabSeparatedLinePerEntry)
{
    TempDir dir;
    CCoSeg coSeg;
    EXPECT_TRUE(coSeg.saveModelNames({{"cup", 50}, {"chair3", 12}}, dir.file("modelnames.txt")));
    // Each entry becomes its name, a tab and its number on one line, in the order given.
    EXPECT_EQ(readText(dir.file("modelnames.txt")), "cup\t50\nchair3\t12\n");
    CaptureStdout();
    // The missing folder makes the write fail, and the message names the full path.
    EXPECT_FALSE(coSeg.saveModelNames({{"cup", 50}}, dir.file("missing/modelnames.txt")));
    EXPECT_EQ(GetCapturedStdout(), "  $$ ERROR: Fail to write file " + dir.file("missing/modelnames.txt") + "!\n");
}

}  // namespace
