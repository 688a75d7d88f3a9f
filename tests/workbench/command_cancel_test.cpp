// Cancelling the long commands: a listener that asks to stop as soon as a
// named stage starts. The command then prints one line saying what was
// cancelled, marks its result, leaves the model it stopped at as it was and
// leaves no file (whole or half) for it; models done before keep their
// results. Progress reports name the stage and the model step.
#include "SegCommandFixture.h"

#include "base/Console.h"
#include "base/Progress.h"
#include "coseg/GeodesicFeatures.h"
#include "workbench/FeatureCommands.h"
#include "workbench/FileCommands.h"
#include "workbench/OverSegCommands.h"
#include "workbench/RefineCommands.h"

#include <atomic>
#include <filesystem>
#include <mutex>

using segcmd::SegCommandTest;

namespace {

// Asks to stop once `stage` has been reported `after` + 1 times (0: at its
// first report), and keeps every report.
class StopAtStage : public Progress::Listener {
public:
    // With the default `after` of 0 the first report of `stage` already stops; with 1 the first
    // report passes and the second stops, and so on.
    explicit StopAtStage(std::string stage, int after = 0) : m_stage(std::move(stage)), m_after(after) {}

    // Every report is kept, whatever its stage, but only reports of `m_stage` advance `m_seen`;
    // once `m_stop` is set nothing clears it.
    void Update(const Progress::Report& report) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back(report);
        // The post-increment compares the count before this report: with `m_after` = 1, the first
        // matching report sees 0 (no stop) and the second sees 1 (stop), which lets model a finish
        // and stops at b.
        if (report.stage == m_stage && m_seen++ >= m_after)
            m_stop = true;
    }
    // Reads the atomic flag without the mutex, so the command can poll it while another thread is
    // inside Update.
    bool CancelRequested() override { return m_stop; }

    // Returns a copy taken under the lock, so the caller can iterate it while reports may still
    // arrive.
    std::vector<Progress::Report> reports()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }

private:
    std::string m_stage;
    int m_after;
    int m_seen = 0;
    // Atomic because CancelRequested reads it without taking `m_mutex`.
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Progress::Report> m_reports;
};

// Positions, per-triangle labels and patch count of a mesh, compared exactly (no tolerance), since
// a cancelled command must leave its model as it was.
struct Snapshot {
    std::vector<Vector3> positions;
    std::vector<int> labels;
    int patches = 0;
    bool operator==(const Snapshot& o) const
    {
        // Size, labels and patch count are checked first; the per-vertex loop below only runs when
        // the vertex counts match.
        if (labels != o.labels || patches != o.patches || positions.size() != o.positions.size())
            return false;
        for (std::size_t i = 0; i < positions.size(); ++i)
            if (positions[i].x != o.positions[i].x || positions[i].y != o.positions[i].y ||
                positions[i].z != o.positions[i].z)
                return false;
        return true;
    }
};

Snapshot snapshotOf(const Tri::CTriMesh& mesh)
{
    Snapshot s;
    for (int v = 0; v < mesh.m_nVertices; ++v)
        s.positions.push_back(mesh.m_pVertices[v].m_position);
    s.labels = segtest::labelsOf(mesh);
    s.patches = mesh.m_nPatches;
    return s;
}

// Files in the folder other than the models and the label files a test put
// there (temporary files of AtomicFile included).
std::vector<std::string> filesExcept(const testsupport::TempDir& dir, const std::vector<std::string>& known)
{
    // Only the folder's top level is listed; the sorted result lets tests compare it to a fixed
    // vector whatever order the directory gives.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Counts overlapping occurrences because the search resumes at `at + 1`, e.g. "aa" in "aaa" counts
// 2; the tests use it to require a cancel line printed exactly once.
int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class CommandCancel : public SegCommandTest {
protected:
    // Two models, so a cancel can land on the first (1 of 2) or on the second after the first has
    // finished (2 of 2).
    void loadTwo()
    {
        load(writeModel("a.off", segtest::subdividedOctahedron(6)));
        load(writeModel("b.off", segtest::subdividedOctahedron(7)));
    }
    // Runs `command` with `listener` on this thread, console captured.
    template <class Command>
    std::string run(Progress::Listener& listener, Command command)
    {
        // Both the Console capture and stdout are taken; the result puts stdout first and the
        // Console text after it, so the order between the two sources is not kept.
        Console::Capture capture;
        // The scope object lives until `run` returns, so the listener only sees reports from
        // `command`.
        Progress::Scope scope(listener);
        ::testing::internal::CaptureStdout();
        command();
        return ::testing::internal::GetCapturedStdout() + capture.All();
    }
};

}  // namespace

TEST_F(CommandCancel, OverSegStopsAtTheModelItWorksOnAndKeepsTheOnesBefore)
{
    loadTwo();
    const Snapshot b = snapshotOf(model(1));
    StopAtStage listener("over-segmentation", 1);  // the first model finishes
    OverSegOptions options;
    options.numPatches = 10;
    SegCommandResult result;
    const std::string out = run(listener, [&] { result = cmdOverSegCompute(wb, options); });

    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(countOf(out, "Cancelled: OverSeg stopped at b (2 of 2)"), 1) << out;
    // Model b must have no patches and the same positions and labels as before the command.
    EXPECT_TRUE(model(1).m_nPatches == 0 && snapshotOf(model(1)) == b);
    EXPECT_FALSE(model(1).GetDisplayFlag(kShowLabelColors));
    // The first model's result is whole; the second has none.
    EXPECT_EQ(filesExcept(dir, {"a.off", "b.off"}), std::vector<std::string>{"a_10.txt"});
    EXPECT_EQ(segtest::labelsOf(model(0)).size(), static_cast<std::size_t>(model(0).m_nTriangles));

    bool sawStep = false;
    // Reports carry the model name without extension, its 1-based index and the number of models
    // in the command.
    for (const Progress::Report& r : listener.reports())
        sawStep = sawStep || (r.model == "b" && r.modelIndex == 2 && r.modelCount == 2);
    EXPECT_TRUE(sawStep);
}

TEST_F(CommandCancel, StandardFeaturesStopInTheDistanceMatrixWithoutAFile)
{
    loadTwo();
    // Each stage gets a fresh listener; the models persist across iterations, and since a cancel
    // writes nothing the second pass starts from the same state.
    for (const char* stage : {"distance matrix", "shape context"}) {
        SCOPED_TRACE(stage);
        StopAtStage listener(stage);
        CalcStdFeatureOptions options;
        options.agd = options.sc = true;
        options.cg = true;  // must not start after the cancel
        SegCommandResult result;
        const std::string out = run(listener, [&] { result = cmdCalcStdFeature(wb, options); });
        EXPECT_TRUE(result.cancelled);
        // The listener stops at the first report of the stage, which comes while model a is being
        // processed, hence "1 of 2".
        EXPECT_EQ(countOf(out, "Cancelled: AGD and SC stopped at a (1 of 2)"), 1) << out;
        EXPECT_EQ(out.find("Calculate Std. CG"), std::string::npos);
        EXPECT_TRUE(filesExcept(dir, {"a.off", "b.off"}).empty());
    }
}

TEST_F(CommandCancel, ConformalFactorAndUpRightStopBetweenTheirSteps)
{
    loadTwo();
    for (const char* stage : {"conformal factor", "up-right"}) {
        SCOPED_TRACE(stage);
        StopAtStage listener(stage);
        CalcStdFeatureOptions options;
        // Each pass enables only the feature whose stage the listener waits for.
        options.cg = std::string(stage) == "conformal factor";
        options.ur = !options.cg;
        SegCommandResult result;
        const std::string out = run(listener, [&] { result = cmdCalcStdFeature(wb, options); });
        EXPECT_TRUE(result.cancelled) << out;
        // Only the prefix is pinned here, since the wording after "Cancelled:" is not checked for
        // these two features.
        EXPECT_EQ(countOf(out, "Cancelled:"), 1) << out;
        EXPECT_TRUE(filesExcept(dir, {"a.off", "b.off"}).empty());
    }
}

TEST_F(CommandCancel, RefinementKeepsTheLabelsOfTheMeshItStoppedAt)
{
    load(writeModel("a.off", segtest::subdividedOctahedron(6)));
    Tri::CTriMesh& mesh = current();
    std::vector<int> labels(static_cast<std::size_t>(mesh.m_nTriangles));
    for (std::size_t t = 0; t < labels.size(); ++t)
        labels[t] = t < labels.size() / 2 ? 0 : 1;  // upper and lower half
    segtest::setLabels(mesh, labels);
    for (const char* stage : {"region centres", "boundary refinement"}) {
        SCOPED_TRACE(stage);
        // Taken on each pass, so the second stage is compared with the mesh as the first cancelled
        // pass left it.
        const Snapshot before = snapshotOf(mesh);
        StopAtStage listener(stage);
        SegCommandResult result;
        const std::string out = run(listener, [&] { result = cmdRefineBoundary(wb); });
        EXPECT_TRUE(result.cancelled);
        EXPECT_EQ(countOf(out, "Cancelled: RefineBoundary stopped at a (1 of 1)"), 1) << out;
        EXPECT_TRUE(snapshotOf(mesh) == before);
    }
}

TEST_F(CommandCancel, ACancelledLoadAddsNothingAndEndsTheCommand)
{
    const std::string a = writeModel("a.off", segtest::subdividedOctahedron(4));
    const std::string b = writeModel("b.off", segtest::subdividedOctahedron(4));
    // Stops at the first loading report, which belongs to a.off, so neither file is added.
    StopAtStage listener("loading");
    OpenFilesOutcome outcome;
    const std::string out =
        run(listener, [&] { outcome = cmdOpenTriMeshes(wb, OpenTriMeshOptions{}, {a, b}); });
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(wb.m_modelList.GetModelNum(), 0);
    EXPECT_FALSE(wb.m_modelList.HasCurrentModel());
    // Here the step is named by the file name with its extension, not by the model title.
    EXPECT_EQ(countOf(out, "Cancelled: Open Tri-Mesh stopped at a.off (1 of 2)"), 1) << out;
}

TEST_F(CommandCancel, WithoutACancelEveryStageReportsAndTheFilesAreWritten)
{
    load(writeModel("a.off", segtest::subdividedOctahedron(4)));
    // A stage name that is never reported: the listener never asks to stop and only records.
    StopAtStage listener("no such stage");
    CalcStdFeatureOptions options;
    options.agd = options.sc = true;
    SegCommandResult result;
    run(listener, [&] { result = cmdCalcStdFeature(wb, options); });
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(exists("a.agd.txt") && exists("a_stdsc_30.txt"));
    std::vector<std::string> stages;
    // Consecutive reports of one stage collapse into a single entry; reports with an empty stage
    // are skipped.
    for (const Progress::Report& r : listener.reports())
        if (!r.stage.empty() && (stages.empty() || stages.back() != r.stage))
            stages.push_back(r.stage);
    EXPECT_NE(std::find(stages.begin(), stages.end(), "distance matrix"), stages.end());
    EXPECT_NE(std::find(stages.begin(), stages.end(), "shape context"), stages.end());
    // No report may claim more than the whole of its work.
    for (const Progress::Report& r : listener.reports())
        EXPECT_TRUE(r.fraction <= 1.0);
}
