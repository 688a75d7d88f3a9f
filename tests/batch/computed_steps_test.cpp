// The steps of the "Computed here" group and evaluate with the real
// executable: from a bare mesh to the patch histograms of the values
// computed here, the current model only with --no-all, a remembered
// segmentation file never overwritten, nothing to work on, and the scores
// of segmentations against ground-truth files beside the models or in a
// folder, written as evaluation.csv.
#include "batch/BatchRunner.h"
#include "coseg/ShapeMeshes.h"
#include "support/BatchRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

namespace {

using testsupport::BatchRun;
using testsupport::readText;
using testsupport::runBatch;
using testsupport::TempDir;
using testsupport::writeText;

// Reads whitespace-separated numbers until the first token that is not one, so the size of the
// result is the number of values in the file.
std::vector<double> numbersOf(const std::string& text)
{
    std::istringstream in(text);
    std::vector<double> values;
    double v;
    while (in >> v)
        values.push_back(v);
    return values;
}

// regex_match has to match the whole file name; the patterns use \d+ where the test cannot know
// the number in the name.
bool hasFileMatching(const TempDir& dir, const std::string& pattern)
{
    const std::regex re(pattern);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (std::regex_match(entry.path().filename().string(), re))
            return true;
    return false;
}

// Splits a CSV line at its commas (no quoted fields here).
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ','))
        out.push_back(field);
    // getline drops an empty last field, so a line that ends with a comma gets it added back:
    // "a,b," gives {"a", "b", ""}.
    if (!line.empty() && line.back() == ',')
        out.push_back("");
    return out;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string line;
    // A final line with no newline is still returned.
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// Twelve labels, one per cube triangle, in six pairs labelled 0 to 5.
const char* const kCubeFaces = "0 0 1 1 2 2 3 3 4 4 5 5\n";

}  // namespace

TEST(ComputedSteps, FromABareMeshToThePatchHistograms)
{
    TempDir dir;
    writeText(dir.file("egg.off"), segtest::offText(shapetest::ellipsoid(12, 24, 1.0f, 0.6f, 0.4f)));
    const BatchRun run = runBatch(dir,
                                  "open-tri-mesh egg.off : overseg --patches=6 : load-patch egg_6.txt : calc-sdf : calc-gcurv"
                                  " : calc-curvatures"
                                  " : calc-ptch-feature --dim=10 --sdf --gcurv --mr");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The counts come to 528 triangles and 266 vertices: the SDF and gcurv files hold one value
    // per triangle, the curvature files one value per vertex.
    const int triangles = 24 + 2 * 10 * 24 + 24, vertices = 2 + 11 * 24;
    const std::vector<double> sdf = numbersOf(readText(dir.file("egg.sdf.txt")));
    ASSERT_EQ(sdf.size(), static_cast<std::size_t>(triangles));
    for (double v : sdf) {
        EXPECT_GT(v, 0.0);
        EXPECT_LT(v, 2.0);  // the model's diagonal
    }
    EXPECT_EQ(numbersOf(readText(dir.file("egg.gcurv.txt"))).size(), static_cast<std::size_t>(triangles));
    const std::vector<double> kMin = numbersOf(readText(dir.file("egg.mincurv")));
    const std::vector<double> kMax = numbersOf(readText(dir.file("egg.maxcurv")));
    ASSERT_EQ(kMin.size(), static_cast<std::size_t>(vertices));
    ASSERT_EQ(kMax.size(), static_cast<std::size_t>(vertices));
    for (std::size_t v = 0; v < kMin.size(); ++v) {
        // kMax must be at least kMin at every vertex; the index is streamed so a failure shows
        // which vertex broke the rule.
        EXPECT_GT(kMin[v], 0.0) << v;  // an egg is convex everywhere
        EXPECT_GE(kMax[v], kMin[v]) << v;
    }
    EXPECT_TRUE(hasFileMatching(dir, R"(egg_\d+_logsdf_10\.txt)")) << run.out;
    EXPECT_TRUE(hasFileMatching(dir, R"(egg_\d+_curv_10\.txt)")) << run.out;
    EXPECT_TRUE(hasFileMatching(dir, R"(egg_\d+\.mr)")) << run.out;
    EXPECT_EQ(run.out.find("Wrong!"), std::string::npos) << run.out;
    // Without options, calc-sdf reports its defaults of 30 rays in a cone of 120 degrees.
    EXPECT_NE(run.out.find(" # coseg: Calculate SDF (30 rays in a cone of 120 degrees)\n"), std::string::npos);
}

TEST(ComputedSteps, NoAllWorksOnTheCurrentModelOnly)
{
    TempDir dir;
    writeText(dir.file("a.off"), segtest::offText(segtest::cube()));
    writeText(dir.file("b.off"), segtest::offText(shapetest::ellipsoid(6, 8)));
    // With --no-all only the current model, b (the last one loaded), gets an SDF file; the
    // following calc-gcurv has no flag and covers both, so the option does not carry over to later
    // steps.
    const BatchRun run = runBatch(dir, "open-tri-mesh a.off b.off : calc-sdf --no-all --rays=7 : calc-gcurv");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.sdf.txt")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("b.sdf.txt")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("a.gcurv.txt")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("b.gcurv.txt")));
    EXPECT_NE(run.out.find("(7 rays"), std::string::npos) << run.out;
}

TEST(ComputedSteps, NeverOverwritesARememberedSegmentationFile)
{
    TempDir dir;
    writeText(dir.file("m.off"), segtest::offText(segtest::cube()));
    // Load Tri Seg takes the model name up to the first dot: m.sdf.txt is
    // the remembered segmentation of m.off, and also m's SDF file name.
    writeText(dir.file("m.sdf.txt"), kCubeFaces);
    const BatchRun run = runBatch(dir, "load-tri-seg m.sdf.txt : calc-sdf");
    // The clash gives status 1, leaves the file byte for byte as it was, and says "not
    // overwritten".
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(readText(dir.file("m.sdf.txt")), kCubeFaces);
    EXPECT_NE(run.out.find("not overwritten"), std::string::npos) << run.out;
}

TEST(ComputedSteps, NothingToWorkOnSaysSoAndExitsWithOne)
{
    TempDir dir;
    // Each step is run alone in an empty folder: each must print exactly the one error line and
    // exit with status 1.
    for (const char* step : {"calc-sdf", "calc-gcurv", "calc-curvatures", "evaluate"}) {
        const BatchRun run = runBatch(dir, step);
        EXPECT_EQ(run.status, 1) << step;
        EXPECT_EQ(run.out, "  $$ ERROR: no model is loaded; nothing done!\n") << step;
    }
}

TEST(EvaluateStep, ScoresEachModelAgainstItsTruthAndWritesTheTable)
{
    TempDir dir;
    for (const char* name : {"box.off", "cube.off"})
        writeText(dir.file(name), segtest::offText(segtest::cube()));
    writeText(dir.file("box_seg.seg"), kCubeFaces);
    writeText(dir.file("box_gt.seg"), kCubeFaces);
    writeText(dir.file("cube_seg.seg"), "0 1 1 1 2 2 3 3 4 4 5 5\n");  // triangle 1 moved
    writeText(dir.file("cube_gt.seg"), kCubeFaces);
    const BatchRun run = runBatch(dir, "load-tri-seg box_seg.seg cube_seg.seg : evaluate");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Expected table: a header, one row per scored model, then a mean row, each with 12 columns.
    const std::vector<std::string> table = lines(readText(dir.file("evaluation.csv")));
    ASSERT_EQ(table.size(), 4u) << run.out;
    EXPECT_EQ(table[0],
              "model,truth,triangles,rand_index_error,gce,lce,hamming,hamming_rm,hamming_rf,cut_discrepancy,"
              "accuracy,set_accuracy");
    const std::vector<std::string> box = fields(table[1]), cube = fields(table[2]), mean = fields(table[3]);
    ASSERT_EQ(box.size(), 12u);
    ASSERT_EQ(cube.size(), 12u);
    EXPECT_EQ(box[0], "box");
    EXPECT_EQ(box[2], "12");
    // Identical labels give 0 on every error column, 3 through 9, and an accuracy of 1 in column
    // 10; set_accuracy is not checked.
    for (int k = 3; k <= 9; ++k)
        EXPECT_EQ(box[k], "0.000000") << k;
    EXPECT_EQ(box[10], "1.000000");
    // One of 12 equal triangles moved: 3 of the 66 pairs disagree (with its
    // old partner and its two new ones), 11 of 12 stay matched.
    EXPECT_EQ(cube[0], "cube");
    EXPECT_NEAR(std::atof(cube[3].c_str()), 3.0 / 66.0, 1e-6);
    EXPECT_NEAR(std::atof(cube[10].c_str()), 11.0 / 12.0, 1e-6);
    EXPECT_EQ(mean[0], "mean");
    // The mean of 0 and 3/66 is 1.5/66 ≈ 0.0227, the same figure the console line reports.
    EXPECT_NEAR(std::atof(mean[3].c_str()), 1.5 / 66.0, 1e-6);
    EXPECT_NEAR(std::atof(mean[10].c_str()), (1.0 + 11.0 / 12.0) / 2, 1e-6);
    EXPECT_NE(run.out.find("  - mean of 2 model(s): 1-RI = 0.0227"), std::string::npos) << run.out;
}

TEST(EvaluateStep, TruthFolderMissingTruthAndModelsWithoutSegmentation)
{
    TempDir dir;
    // With --truth, each model's ground truth is looked up as truth/<model>.seg.
    std::filesystem::create_directory(dir.file("truth"));
    for (const char* name : {"box.off", "cube.off", "bare.off"})
        writeText(dir.file(name), segtest::offText(segtest::cube()));
    writeText(dir.file("box_seg.seg"), kCubeFaces);
    writeText(dir.file("cube_seg.seg"), kCubeFaces);
    writeText(dir.file("truth/box.seg"), kCubeFaces);  // none for cube
    const BatchRun run = runBatch(dir, "load-tri-seg box_seg.seg cube_seg.seg : open-tri-mesh bare.off"
                                       " : evaluate --truth=truth");
    // Skipping cube for lack of truth makes the status 1, yet evaluation.csv is still written with
    // box alone.
    EXPECT_EQ(run.status, 1) << run.out << run.err;  // cube had no truth
    EXPECT_NE(run.out.find("  - cube: no ground truth truth/cube.seg; skipped\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  - bare: no segmentation (every label is -1); skipped\n"), std::string::npos) << run.out;
    const std::vector<std::string> table = lines(readText(dir.file("evaluation.csv")));
    // Header, box and the mean row; cube and bare are left out.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(fields(table[1])[1], "truth/box.seg");

    // A truth file of the wrong length is refused with its reason.
    writeText(dir.file("truth/cube.seg"), "0 1 2\n");
    // cube is now the only model and its truth has the wrong length, so nothing is left to score
    // and the run says so.
    const BatchRun shortTruth = runBatch(dir, "load-tri-seg cube_seg.seg : evaluate --truth=truth");
    EXPECT_EQ(shortTruth.status, 1);
    EXPECT_NE(shortTruth.out.find("3 values for 12 triangles"), std::string::npos) << shortTruth.out;
    EXPECT_NE(shortTruth.out.find("no model has both a segmentation and a ground truth"), std::string::npos);
}
