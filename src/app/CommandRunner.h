#pragma once
// CommandRunner: runs one workbench command on a thread of its own while the
// window stays responsive. run() starts the command, then spins a local
// event loop until the command has ended, so a slot that calls it returns
// only afterwards (the slot's caller, a test too, sees the finished
// command). Meanwhile the window repaints, the view rotates, the progress
// bar follows the command's reports and Cancel asks it to stop.
//
// The caller locks what must not change while the command runs (the model
// list, the panel): the runner itself only runs and reports. Work the
// command hands back to the window (repaints, refreshing the title) goes
// through onGuiThread(), which runs it on the GUI thread while the command
// thread waits, so the window never reads models the command is changing.
//
// Exceptions: Progress::Cancelled that a command lets escape prints one
// "Cancelled" line and marks the result; any other exception prints an
// error line and marks the result failed. Nothing escapes run().

#include "base/Progress.h"
#include "workbench/Workbench.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

class CommandRunner : public QObject, private Progress::Listener {
    Q_OBJECT

public:
    explicit CommandRunner(QObject* parent = nullptr);
    ~CommandRunner() override;

    // Runs `work` on the command thread and returns its result once it
    // ended. `title` names the command in console lines. Must be called on
    // the GUI thread, and not while a command runs (then it returns a
    // failed result at once).
    CommandResult run(const QString& title, const std::function<CommandResult()>& work);

    bool isRunning() const { return m_running; }
    // Asks the running command to stop at its next poll.
    void requestCancel() { m_cancel = true; }
    bool cancelRequested() const { return m_cancel; }
    // The latest report of the running command; `maxModelCount` the largest
    // model count it reported so far.
    Progress::Report latestReport() const;
    int maxModelCount() const;

    // Runs `task` on the GUI thread: at once when called there, otherwise
    // through the event loop while the calling thread waits.
    void onGuiThread(const std::function<void()>& task);

signals:
    // The command started or ended (on the GUI thread).
    void started();
    void finished();

private:
    void Update(const Progress::Report& report) override;
    bool CancelRequested() override { return m_cancel; }

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancel{false};
    mutable std::mutex m_reportMutex;
    Progress::Report m_report;
    int m_maxModelCount = 0;
};
