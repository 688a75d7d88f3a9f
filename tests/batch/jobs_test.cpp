// plexo-batch --jobs N: the per-model runs of a data set in parallel give
// the files of one sequential run and each model's console output whole,
// in model order; steps that do not split by model are refused before
// anything runs.
#include "batch/ParallelRunner.h"
#include "overseg/SegTestMeshes.h"
#include "support/BatchRun.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using testsupport::readText;
using testsupport::runBatch;
using testsupport::TempDir;
using testsupport::writeText;

// Compares plexo-batch --jobs runs with sequential runs of the same three meshes. It checks that a
// failing model gives status 1 while the other models still get their files, and that
// SplitStepsByModel turns a listing step into one argument list per file. It also checks that
// wrong uses of --jobs are refused with status 2 before any output. writeModels puts the same
// meshes into each scratch folder, and results snapshots a folder so two runs can be compared file
// by file.
const std::vector<std::string> kModels = {"a.off", "b.off", "c.off"};
// Starts with ":" so it can be appended straight after the list of files for open-tri-mesh.
const std::string kSteps = ": overseg --patches=6 : calc-std-feature --agd --cg --ur";

// Three octahedra of different resolution in `dir`.
void writeModels(const TempDir& dir)
{
    // k rises from 3, so a, b and c get subdivision levels 3, 4 and 5 and differ in size.
    int k = 3;
    for (const std::string& name : kModels)
        writeText(dir.file(name), segtest::offText(segtest::subdividedOctahedron(k++)));
}

// Every file of the folder but the logs of runBatch, with its contents.
std::map<std::string, std::string> results(const TempDir& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        // The console logs are left out because they differ between parallel and sequential runs.
        // Only step outputs are compared.
        if (name != "stdout.txt" && name != "stderr.txt")
            files[name] = readText(entry.path().string());
    }
    return files;
}

TEST(BatchJobs, FilesEqualASequentialRunAndOutputComesInModelOrder)
{
    // oneByOne runs each model alone to build the console text expected from the parallel run.
    TempDir parallel, sequential, oneByOne;
    for (const TempDir* dir : {&parallel, &sequential, &oneByOne})
        writeModels(*dir);
    const testsupport::BatchRun run = runBatch(parallel, "--jobs 2 open-tri-mesh a.off b.off c.off " + kSteps);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_EQ(runBatch(sequential, "open-tri-mesh a.off b.off c.off " + kSteps).status, 0);
    EXPECT_EQ(results(parallel), results(sequential));
    // Three model files, plus four files per model (patches, agd, cg and ur): 3 + 3 × 4 = 15.
    EXPECT_EQ(results(parallel).size(), 3u + 3u * 4u);  // models, patches, agd, cg, ur

    std::string expected;
    // The parallel output must equal the single-model outputs joined in kModels order, whichever
    // job finished first.
    for (const std::string& model : kModels)
        expected += runBatch(oneByOne, "open-tri-mesh " + model + " " + kSteps).out;
    EXPECT_EQ(run.out, expected);
}

TEST(BatchJobs, AFailingModelFailsTheRunWhileTheOthersAreDone)
{
    TempDir dir;
    writeModels(dir);
    // The header announces 3 vertices and 1 face but none follow, so loading this model fails.
    writeText(dir.file("broken.off"), "OFF\n3 1\n");
    const testsupport::BatchRun run =
        runBatch(dir, "--jobs=3 open-tri-mesh a.off broken.off c.off : overseg --patches=6");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(fs::exists(dir.file("a_6.txt")));
    EXPECT_TRUE(fs::exists(dir.file("c_6.txt")));
    EXPECT_NE(run.err.find("broken.off"), std::string::npos) << run.err;
    // a's output before c's, whatever finished first.
    EXPECT_LT(run.out.find("\"a\""), run.out.find("\"c\"")) << run.out;
}

TEST(BatchJobs, TheListStepKeepsItsOptionsAndOddFileNames)
{
    std::vector<std::vector<std::string>> runs;
    std::string error;
    // "--" marks the next word as a file even when it starts with "--". Each per-file run gets the
    // step's options and then "--" before its file, so "--y_5.txt" stays a file name.
    ASSERT_TRUE(SplitStepsByModel({"load-model-with-patch", "--refine-patch", "x_5.txt", "--", "--y_5.txt", ":",
                                   "calc-ptch-feature", "--dim=8", "--lps"},
                                  runs, error))
        << error;
    const std::vector<std::vector<std::string>> expected = {
        {"load-model-with-patch", "--refine-patch", "--", "x_5.txt", ":", "calc-ptch-feature", "--dim=8", "--lps"},
        {"load-model-with-patch", "--refine-patch", "--", "--y_5.txt", ":", "calc-ptch-feature", "--dim=8",
         "--lps"}};
    EXPECT_EQ(runs, expected);
}

// One refused command line and a piece of the standard-error text it must produce.
struct UsageCase {
    std::string args;
    std::string message;
};

class BatchJobsUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(BatchJobsUsage, IsRefusedBeforeAnythingRuns)
{
    TempDir dir;
    writeModels(dir);
    const testsupport::BatchRun run = runBatch(dir, GetParam().args);
    // Refusal means status 2, the message, an empty standard output and no patch file from
    // overseg.
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(dir.file("a_6.txt")));
}

// Zero, a word, or no number for --jobs. No step. A first step that does not name models.
// --no-all. Steps that do not split by model, such as model-names and save-model. An unknown
// command.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchJobsUsage,
    ::testing::Values(
        UsageCase{"--jobs 0 open-tri-mesh a.off", "--jobs needs a number"},
        UsageCase{"--jobs two open-tri-mesh a.off", "--jobs needs a number"},
        UsageCase{"--jobs", "--jobs needs a number"},
        UsageCase{"--jobs 2", "no step given"},
        UsageCase{"--jobs 2 overseg --patches=6", "first step must name the models"},
        UsageCase{"--jobs 2 open-tri-mesh a.off b.off : overseg --patches=6 --no-all", "--no-all works on the current"},
        UsageCase{"--jobs 2 open-tri-mesh a.off b.off : overseg --patches=6 : model-names", "'model-names' does not"},
        UsageCase{"--jobs 2 open-tri-mesh a.off : save-model x.obj", "'save-model' does not"},
        UsageCase{"--jobs 2 open-tri-mesh a.off : bogus", "unknown command 'bogus'"}));

}  // namespace
