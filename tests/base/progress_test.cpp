// Progress: reports reach the listener of the command's thread (and of the
// workers that adopt it), nested tasks restore their outer stage, model
// steps show in the reports, and cancelling is seen by every thread.

#include "base/Progress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Keeps every report it receives and answers cancel queries from m_cancel. The reports vector sits
// behind a mutex because the worker test has several threads advancing one task, so Update can run
// on any of them.
class RecordingListener : public Progress::Listener {
public:
    void Update(const Progress::Report& report) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back(report);
    }
    bool CancelRequested() override { return m_cancel.load(); }

    // Returns a copy taken under the lock, so a test can walk the reports while other threads may
    // still be adding to them.
    std::vector<Progress::Report> Reports()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    // Atomic and public so the main thread can raise cancel while adopted worker threads read it
    // through CancelRequested.
    std::atomic<bool> m_cancel{false};

private:
    std::mutex m_mutex;
    std::vector<Progress::Report> m_reports;
};

}  // namespace

// With no Scope installed, a task still accepts advances, both cancel queries answer false, and
// neither Checkpoint nor ThrowIfCancelled may throw.
TEST(Progress, WithoutAListenerNothingIsReportedOrCancelled)
{
    Progress::Task task("work", 10);
    task.Advance(5);
    EXPECT_FALSE(task.CancelRequested());
    EXPECT_FALSE(Progress::CancelRequested());
    EXPECT_NO_THROW(task.Checkpoint());
    EXPECT_NO_THROW(Progress::ThrowIfCancelled());
}

TEST(Progress, TasksAndModelStepsAreReported)
{
    RecordingListener listener;
    {
        Progress::Scope scope(listener);
        Progress::ModelStep model(2, 4, "cow.off");
        Progress::Task task("distance matrix", 4);
        task.Set(4);
    }
    // Read only after the inner block has closed, so the task, the model step and the scope have
    // all been destroyed and have sent their final reports.
    const std::vector<Progress::Report> reports = listener.Reports();
    ASSERT_GE(reports.size(), 2u);
    // The model step is built before the task, so the first report must already name model 2 of 4.
    const Progress::Report& first = reports[0];
    EXPECT_EQ(first.model, "cow.off");
    EXPECT_EQ(first.modelIndex, 2);
    EXPECT_EQ(first.modelCount, 4);
    bool sawStageStart = false;
    for (const Progress::Report& report : reports)
        if (report.stage == "distance matrix" && report.fraction == 0.0 && report.model == "cow.off")
            sawStageStart = true;
    EXPECT_TRUE(sawStageStart);
    // When the step ends, the reports no longer name its model.
    EXPECT_EQ(reports.back().model, "");
    EXPECT_EQ(reports.back().modelCount, 0);
}

TEST(Progress, NestedTaskRestoresTheOuterStage)
{
    RecordingListener listener;
    Progress::Scope scope(listener);
    Progress::Task outer("features", 2);
    {
        Progress::Task inner("shape context", 1);
        // Reading back() straight after construction checks that the inner task's constructor
        // reports its own stage.
        EXPECT_EQ(listener.Reports().back().stage, "shape context");
    }
    EXPECT_EQ(listener.Reports().back().stage, "features");
}

TEST(Progress, FractionsStayWithinTheUnitRangeAndAreThrottled)
{
    RecordingListener listener;
    Progress::Scope scope(listener);
    {
        Progress::Task task("rows", 100);
        // 100,000 × 0.01 is 1,000 units, ten times the total of 100, so the fraction has to be
        // clamped long before the loop ends.
        for (int i = 0; i < 100000; ++i)
            task.Advance(0.01);
        task.Advance(50);  // past the total
        // The pause and the zero advance give the throttle room for one more report; the test then
        // expects the last "rows" fraction to be exactly 1.0.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        task.Advance(0);
    }
    const std::vector<Progress::Report> reports = listener.Reports();
    EXPECT_LT(reports.size(), 50u) << "100,000 advances within well under a second are not 100,000 reports";
    double last = 0;
    for (const Progress::Report& report : reports)
        if (report.stage == "rows") {
            EXPECT_GE(report.fraction, 0.0);
            EXPECT_LE(report.fraction, 1.0);
            last = report.fraction;
        }
    EXPECT_EQ(last, 1.0);
}

TEST(Progress, WorkersThatAdoptTheContextReportAndSeeCancel)
{
    RecordingListener listener;
    Progress::Scope scope(listener);
    Progress::Task task("blocks", 4);
    // Captured on the main thread after the Scope and the Task exist, so the context carries this
    // listener to the workers.
    const Progress::Context context = Progress::CurrentContext();
    std::atomic<int> sawCancel{0};
    // Cancel is raised before any worker starts, so every worker that has adopted the context must
    // see it.
    listener.m_cancel = true;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            EXPECT_FALSE(Progress::CancelRequested()) << "a thread that has not adopted knows no listener";
            Progress::Adopt adopt(context);
            // The global query and the task's own query must agree; only then is the worker
            // counted.
            if (Progress::CancelRequested() && task.CancelRequested())
                ++sawCancel;
            task.Advance();
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(sawCancel.load(), 4);
    // Once the workers have joined, both cancel checks on the main thread must throw
    // Progress::Cancelled.
    EXPECT_THROW(task.Checkpoint(), Progress::Cancelled);
    EXPECT_THROW(Progress::ThrowIfCancelled(), Progress::Cancelled);
}
