#include "app/CommandRunner.h"

#include "base/Console.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <exception>
#include <new>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kCommandNiceness = 5;

}  // namespace

CommandRunner::CommandRunner(QObject* parent) : QObject(parent) {}

CommandRunner::~CommandRunner() = default;

Progress::Report CommandRunner::latestReport() const
{
    std::lock_guard<std::mutex> lock(m_reportMutex);
    return m_report;
}

int CommandRunner::maxModelCount() const
{
    std::lock_guard<std::mutex> lock(m_reportMutex);
    return m_maxModelCount;
}

void CommandRunner::Update(const Progress::Report& report)
{
    std::lock_guard<std::mutex> lock(m_reportMutex);
    m_report = report;
    m_maxModelCount = std::max(m_maxModelCount, report.modelCount);
}

void CommandRunner::onGuiThread(const std::function<void()>& task)
{
    if (QThread::currentThread() == thread()) {
        task();
        return;
    }
    QMetaObject::invokeMethod(this, [&task] { task(); }, Qt::BlockingQueuedConnection);
}

CommandResult CommandRunner::run(const QString& title, const std::function<CommandResult()>& work)
{
    if (m_running) {
        CommandResult busy;
        busy.fail("another command is running");
        return busy;
    }
    m_running = true;
    m_cancel = false;
    {
        std::lock_guard<std::mutex> lock(m_reportMutex);
        m_report = Progress::Report();
        m_maxModelCount = 0;
    }
    emit started();

    const std::string name = title.toStdString();
    CommandResult result;
    QEventLoop loop;
    std::atomic<bool> done(false);
    std::thread worker([&] {
        // The command's threads (this one and those it starts, which inherit
        // it) yield to the GUI thread when the cores are busy, so the window
        // stays responsive on a loaded machine.
        setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kCommandNiceness);
        {
            Progress::Scope scope(*this);
            try {
                result = work();
            } catch (const Progress::Cancelled&) {
                Console::SayF("  $$ Cancelled: %s stopped.\n", name.c_str());
                result.cancelled = true;
                result.note = name + " cancelled";
            } catch (const std::bad_alloc&) {
                Console::SayF("  $$ ERROR: %s stopped: not enough memory!\n", name.c_str());
                result.fail("not enough memory");
            } catch (const std::exception& e) {
                Console::SayF("  $$ ERROR: %s stopped: %s!\n", name.c_str(), e.what());
                result.fail(e.what());
            } catch (...) {
                Console::SayF("  $$ ERROR: %s stopped by an unexpected error!\n", name.c_str());
                result.fail("stopped by an unexpected error");
            }
        }
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Input goes on (the caller has locked what must not be used); the
    // loop ends when the command does, or early when the application quits.
    loop.exec();
    if (!done) {
        // The application is quitting: the command must not go on with
        // models that are about to go. It may still wait for the GUI thread
        // (onGuiThread), so events are served until it has stopped.
        m_cancel = true;
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    worker.join();
    m_running = false;
    emit finished();
    return result;
}
