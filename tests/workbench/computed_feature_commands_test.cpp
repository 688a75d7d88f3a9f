// The "Computed here" commands in the workbench: the principal curvatures
// land in the vertices too, the shape diameter reports its progress per
// model and stops when cancelled (no half file, the remaining models not
// started), and Evaluate's in-memory result matches what it printed.
#include "SegCommandFixture.h"
#include "base/Progress.h"
#include "coseg/RoundMeshes.h"
#include "workbench/ComputedFeatureCommands.h"
#include "workbench/EvaluateCommand.h"

#include <atomic>
#include <mutex>

namespace {

// Records every report; it requests a cancel only when `m_cancelOnFirstRays` is set and a shape
// diameter report with a fraction above 0 arrives.
class CancellingListener : public Progress::Listener {
public:
    void Update(const Progress::Report& report) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back(report);
        // A report at fraction 0 does not trigger, so the cancel falls after the stage has made
        // progress; the assignment also clears the flag again while `m_cancelOnFirstRays` is
        // false.
        if (report.stage == "shape diameter" && report.fraction > 0)
            m_cancel = m_cancelOnFirstRays;
    }
    bool CancelRequested() override { return m_cancel.load(); }

    // Public and read without the lock; the tests only read it after the Progress::Scope has
    // closed.
    std::vector<Progress::Report> m_reports;
    bool m_cancelOnFirstRays = false;

private:
    std::atomic<bool> m_cancel{false};
    std::mutex m_mutex;
};

class ComputedFeatureCommandsTest : public segcmd::SegCommandTest {};

}  // namespace

TEST_F(ComputedFeatureCommandsTest, CurvaturesAreKeptInTheVertices)
{
    load(writeModel("ball.off", roundtest::sphere(3, 2.0f)));
    ComputedFeatureOptions options;
    console([&] { EXPECT_TRUE(cmdCalcCurvatures(wb, options).ok); });
    // Loading scales the ball to a box diagonal of 2: radius 1 / sqrt 3.
    const double expected = std::sqrt(3.0);
    for (int v = 0; v < current().m_nVertices; ++v) {
        EXPECT_NEAR(current().m_pVertices[v].m_k1, expected, 0.03 * expected);
        EXPECT_NEAR(current().m_pVertices[v].m_k2, expected, 0.03 * expected);
    }
    EXPECT_TRUE(exists("ball.mincurv"));
    EXPECT_TRUE(exists("ball.maxcurv"));
}

TEST_F(ComputedFeatureCommandsTest, ShapeDiameterReportsProgressPerModel)
{
    load(writeModel("a.off", roundtest::sphere(3)));
    load(writeModel("b.off", roundtest::sphere(2)));
    CancellingListener listener;
    {
        Progress::Scope scope(listener);
        // The inner block closes the scope before `m_reports` is read, so no report can arrive
        // during the loop.
        console([&] { EXPECT_TRUE(cmdCalcSDF(wb, ComputedFeatureOptions()).ok); });
    }
    bool sawA = false, sawB = false;
    for (const Progress::Report& r : listener.m_reports) {
        sawA = sawA || (r.model == "a" && r.modelIndex == 1 && r.modelCount == 2);
        sawB = sawB || (r.model == "b" && r.modelIndex == 2 && r.modelCount == 2);
    }
    EXPECT_TRUE(sawA);
    EXPECT_TRUE(sawB);
}

TEST_F(ComputedFeatureCommandsTest, CancelledShapeDiameterWritesNothingMore)
{
    load(writeModel("a.off", roundtest::sphere(6)));  // 80k triangles: several progress reports
    load(writeModel("b.off", roundtest::sphere(2)));
    CancellingListener listener;
    listener.m_cancelOnFirstRays = true;
    std::string out;
    {
        Progress::Scope scope(listener);
        out = console([&] {
            const SegCommandResult result = cmdCalcSDF(wb, ComputedFeatureOptions());
            EXPECT_TRUE(result.cancelled);
            // The note names the model and its step, so the cancel is attributed to model a, the
            // first of two.
            EXPECT_NE(result.note.find("cancelled at a (1 of 2)"), std::string::npos) << result.note;
        });
    }
    EXPECT_FALSE(exists("a.sdf.txt"));
    EXPECT_FALSE(exists("b.sdf.txt"));
    EXPECT_NE(out.find("Cancelled"), std::string::npos) << out;
    // No "current model title = b" line means the second model was never started.
    EXPECT_EQ(out.find("current model title = b"), std::string::npos) << out;
}

TEST_F(ComputedFeatureCommandsTest, EvaluateReturnsWhatItPrinted)
{
    load(writeModel("cube.off", segtest::cube()));
    // Only triangle 1 differs from the ground truth (1 instead of 0), so accuracy is 11/12; of the
    // 66 triangle pairs, three disagree (1 with 0, 1 with 2, 1 with 3), giving 1-RI = 3/66 ≈
    // 0.0455.
    std::vector<int> moved = {0, 1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    segtest::setLabels(current(), moved);
    writeFile("cube_gt.seg", "0 0 1 1 2 2 3 3 4 4 5 5\n");
    EvaluateResult result;
    const std::string out = console([&] { result = cmdEvaluate(wb, EvaluateOptions()); });
    ASSERT_TRUE(result.ok) << out;
    ASSERT_EQ(result.models.size(), 1u);
    EXPECT_NEAR(result.models[0].scores.randIndexError, 3.0 / 66.0, 1e-12);
    EXPECT_NEAR(result.models[0].scores.accuracy, 11.0 / 12.0, 1e-12);
    EXPECT_NEAR(result.setAccuracy, 11.0 / 12.0, 1e-12);
    // "cube.off" is 8 characters; cutting them off leaves the folder path with its separator, so
    // the CSV lands beside the model as evaluation.csv.
    EXPECT_EQ(result.csvPath, dir.file("cube.off").substr(0, dir.file("cube.off").size() - 8) + "evaluation.csv");
    EXPECT_NE(out.find("1-RI = 0.0455"), std::string::npos) << out;
    EXPECT_EQ(result.Summary().rfind("1 model: 1-RI = 0.0455, GCE = ", 0), 0u) << result.Summary();
}
