// plexo-batch as a user runs it: console text, files written, exit statuses.
#include "batch/BatchRun.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

using batchrun::BatchRun;
using batchrun::runBatch;

// Fifty dashes frame the mesh summary both above and below.
const std::string kDashes(50, '-');

// The console block expected after loading testsupport::tetrahedronOff(): 4 vertices, 4 triangles
// and 6 edges. The name is passed without its suffix, so "tet" for tet.off.
std::string tetSummary(const std::string& name)
{
    return "\n" + kDashes + "\nLoad TRIANGULAR MESH successfully!\n File name: \"" + name +
           "\",\tFile format: 3\n #Vertex = 4, #Triangle = 4, #Edges = 6\n unify scale = 1.1547\n"
           " b-box : max = 0.57735, 0.57735, 0.57735\n b-box : min = -0.57735, -0.57735, -0.57735\n"
           " Original Center = 0.5, 0.5, 0.5\n" +
           kDashes + "\n";
}

TEST(BatchTool, OpenTriMeshPrintsTheMeshSummary)
{
    TempDir dir;
    writeText(dir.file("tet.off"), testsupport::tetrahedronOff());
    // Standard output must equal the summary exactly, with nothing before or after it.
    const BatchRun run = runBatch(dir, "open-tri-mesh tet.off");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, tetSummary("tet"));
}

TEST(BatchTool, SaveModelInObjWritesBesideTheInputAndReportsIt)
{
    TempDir dir;
    writeText(dir.file("tet.off"), testsupport::tetrahedronOff());
    const BatchRun run = runBatch(dir, "open-tri-mesh --save-model-in-obj tet.off");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, tetSummary("tet") + "1  - save model in OBJ format!\n");
    // The OBJ file goes beside the input under the same base name; faces use 1-based indices, so
    // "f 1 3 2".
    const std::string obj = readText(dir.file("tet.obj"));
    EXPECT_EQ(obj.substr(0, 2), "v ");
    EXPECT_NE(obj.find("f 1 3 2\n"), std::string::npos) << obj;
}

TEST(BatchTool, StepsShareOneModelListAcrossColons)
{
    TempDir dir;
    writeText(dir.file("a.off"), testsupport::tetrahedronOff());
    writeText(dir.file("square.off"), "OFF\n4 2 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n3 0 1 2\n3 0 2 3\n");
    // After both loads the square is current; navigating back makes the
    // tetrahedron current, so that is what gets saved. Clearing then leaves
    // nothing to save.
    const BatchRun run = runBatch(dir, "open-tri-mesh a.off square.off : navigate-backward : save-model out.obj"
                                       " : clear-all-models : save-model none.obj");
    EXPECT_EQ(run.status, 1);  // the last save had no model
    EXPECT_EQ(run.out.substr(0, tetSummary("a").size()), tetSummary("a"));
    // The save's result "1" is printed with no line end, so it is the very last character even
    // after the later steps.
    EXPECT_EQ(run.out.back(), '1');  // the first save's result, no line end
    const std::string saved = readText(dir.file("out.obj"));
    // Counts every 'f' character and expects 4, one for each of the tetrahedron's face lines,
    // which proves the tetrahedron was saved and not the square.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), 'f'), 4) << saved;
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.obj")));
    EXPECT_NE(run.err.find("save-model"), std::string::npos) << run.err;
}

TEST(BatchTool, AFailedLoadGivesStatusOneAndTheLaterStepsStillRun)
{
    TempDir dir;
    writeText(dir.file("tet.off"), testsupport::tetrahedronOff());
    writeText(dir.file("broken.off"), "OFF\n4 4\n");
    // The broken file makes the status 1, yet tet.off after it is still loaded and summarised.
    const BatchRun run = runBatch(dir, "open-tri-mesh broken.off tet.off");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, tetSummary("tet"));
    EXPECT_NE(run.err.find("Syntax error reading header on line 2 in file broken.off"), std::string::npos)
        << run.err;
}

TEST(BatchTool, UnsupportedSuffixStopsTheCommandAtThatFile)
{
    TempDir dir;
    writeText(dir.file("a.off"), testsupport::tetrahedronOff());
    writeText(dir.file("b.off"), testsupport::tetrahedronOff());
    writeText(dir.file("notes.txt"), "not a mesh\n");
    // The unsupported file stops this command there: a.off is loaded, but b.off, which comes after
    // notes.txt, is not.
    const BatchRun run = runBatch(dir, "open-tri-mesh a.off notes.txt b.off");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, tetSummary("a"));  // b.off is not loaded
    EXPECT_NE(run.err.find("notes.txt"), std::string::npos) << run.err;
}

TEST(BatchTool, UsageErrorsRunNothingAndExitWithTwo)
{
    TempDir dir;
    writeText(dir.file("tet.off"), testsupport::tetrahedronOff());
    // An unknown later step, an unknown option and a missing file are all refused before anything
    // runs, so even the valid first step prints nothing and the status is 2.
    for (const std::string args : {"open-tri-mesh tet.off : bogus", "open-tri-mesh --bogus tet.off",
                                   "open-tri-mesh tet.off : save-model"}) {
        const BatchRun run = runBatch(dir, args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_TRUE(run.out.empty()) << args << ": " << run.out;
        EXPECT_FALSE(run.err.empty()) << args;
    }
}

}  // namespace
