/*
 * Each Scope owns a heap Channel holding the listener, the one shared Report and the time of the
 * last report, and makes it the thread's current channel through a thread_local pointer. Adopt
 * points another thread at that same channel. ModelStep and Task take the current channel when
 * they are made, change the shared report under its mutex, and on destruction put back the fields
 * they replaced. This only comes out right when they end in reverse order of creation. Without a
 * channel every call returns at once, and CancelRequested is false.
 */
#include "base/Progress.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>

namespace Progress {

// What one Scope shares with the tasks and worker threads of its command.
class Channel {
public:
    explicit Channel(Listener& listener) : m_listener(listener) {}

    bool CancelRequested() { return m_listener.CancelRequested(); }

    // Publishes the `update`d report; unless `force`, at most every 50 ms.
    template <class Change>
    void Publish(bool force, Change update)
    {
        const std::int64_t now = NowMs();
        // This unlocked check lets most Advance calls return without taking the mutex. It is
        // repeated under the lock, so two threads that both passed it do not both publish within
        // one interval. Forced publishes skip both checks.
        if (!force && now - m_lastReportMs.load(std::memory_order_relaxed) < kIntervalMs)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!force && now - m_lastReportMs.load(std::memory_order_relaxed) < kIntervalMs)
            return;
        update(m_report);
        m_lastReportMs.store(now, std::memory_order_relaxed);
        m_listener.Update(m_report);
    }

private:
    static constexpr std::int64_t kIntervalMs = 50;

    static std::int64_t NowMs()
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

    Listener& m_listener;
    std::mutex m_mutex;
    Progress::Report m_report;
    std::atomic<std::int64_t> m_lastReportMs{-kIntervalMs * 2};

    friend class ModelStep;
    friend class Task;
};

namespace {

thread_local Channel* t_channel = nullptr;

}  // namespace

Context CurrentContext()
{
    Context context;
    context.m_channel = t_channel;
    return context;
}

// The previous channel is saved and restored, which lets Scopes nest. The Channel is deleted when
// the Scope ends, so any Adopt or Task still holding it on another thread must end first.
Scope::Scope(Listener& listener) : m_channel(new Channel(listener)), m_previous(t_channel)
{
    t_channel = m_channel;
}

Scope::~Scope()
{
    t_channel = m_previous;
    delete m_channel;
}

Adopt::Adopt(const Context& context) : m_previous(t_channel)
{
    t_channel = context.m_channel;
}

Adopt::~Adopt()
{
    t_channel = m_previous;
}

ModelStep::ModelStep(int index, int count, const std::string& name) : m_channel(t_channel)
{
    if (!m_channel)
        return;
    m_channel->Publish(true, [&](Report& report) {
        m_previousModel = report.model;
        m_previousIndex = report.modelIndex;
        m_previousCount = report.modelCount;
        report.model = name;
        report.modelIndex = index;
        report.modelCount = count;
    });
}

ModelStep::~ModelStep()
{
    if (!m_channel)
        return;
    m_channel->Publish(true, [&](Report& report) {
        report.model = m_previousModel;
        report.modelIndex = m_previousIndex;
        report.modelCount = m_previousCount;
    });
}

Task::Task(const std::string& stage, double totalUnits)
    : m_channel(t_channel), m_stage(stage), m_total(std::max(totalUnits, 0.0))
{
    if (!m_channel)
        return;
    m_channel->Publish(true, [&](Report& report) {
        m_previousStage = report.stage;
        m_previousFraction = report.fraction;
        report.stage = m_stage;
        // Because m_total was clamped at 0, any totalUnits ≤ 0 starts the stage with fraction −1
        // (unknown) instead of 0.
        report.fraction = m_total > 0 ? 0.0 : -1.0;
    });
}

Task::~Task()
{
    if (!m_channel)
        return;
    // Tasks end in reverse order of their start, so this restores the
    // enclosing task's stage (its next Advance brings its fraction up to date).
    m_channel->Publish(true, [&](Report& report) {
        report.stage = m_previousStage;
        report.fraction = m_previousFraction;
    });
}

void Task::Advance(double units)
{
    if (!m_channel)
        return;
    double done = m_done.load(std::memory_order_relaxed);
    // Adds atomically by retrying. On failure compare_exchange_weak reloads `done` with the value
    // another thread stored, and the sum is tried again.
    while (!m_done.compare_exchange_weak(done, done + units, std::memory_order_relaxed)) {
    }
    MaybeReport();
}

void Task::Set(double doneUnits)
{
    if (!m_channel)
        return;
    m_done.store(doneUnits, std::memory_order_relaxed);
    MaybeReport();
}

void Task::MaybeReport()
{
    m_channel->Publish(false, [&](Report& report) {
        // The fraction is changed only while this task's stage is the one shown, so an outer
        // task's Advance cannot overwrite an inner task's fraction. For example, 30 done of 120
        // gives 0.25, while Set(150) is clamped to 1.
        if (report.stage != m_stage || m_total <= 0)
            return;
        report.fraction = std::clamp(m_done.load(std::memory_order_relaxed) / m_total, 0.0, 1.0);
    });
}

bool Task::CancelRequested() const
{
    return m_channel && m_channel->CancelRequested();
}

void Task::Checkpoint() const
{
    if (CancelRequested())
        throw Cancelled();
}

bool CancelRequested()
{
    return t_channel && t_channel->CancelRequested();
}

void ThrowIfCancelled()
{
    if (CancelRequested())
        throw Cancelled();
}

}  // namespace Progress
