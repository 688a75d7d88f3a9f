#pragma once
// How every function of the module runs engine work: with the GIL released
// (other Python threads go on, and the engine uses all cores where it
// does), under a progress listener that passes reports to the caller's
// callback and turns Ctrl+C into a cancel, with the engine's console reason
// added to any failure.
//
// RunEngine(stage, progress, work):
//   stage    - names the work in progress reports ("average geodesic distance")
//   progress - None or a callable progress(stage: str, fraction: float | None)
//   work     - the engine part; runs without the GIL, so it must not touch
//              Python objects. It throws PlexoError (or LoadFailure) to fail.
// Raises KeyboardInterrupt when Ctrl+C stopped the work, the callback's own
// exception when the callback raised (both also stop the work at the
// engine's next checkpoint), plexo.Error / plexo.LoadError with the reason.

#include "base/Console.h"
#include "base/Progress.h"
#include "python/PythonConsole.h"

#include <pybind11/pybind11.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace PyEngine {

// plexo.Error: the engine could not compute what was asked.
class PlexoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// plexo.LoadError: a model file did not load.
class LoadFailure : public PlexoError {
public:
    using PlexoError::PlexoError;
};

// Passes progress to a Python callable and polls for Ctrl+C. Reports and
// signal checks happen only on the thread that made the call (the engine's
// worker threads leave their reports for it), so the callback always runs
// on the caller's thread.
class PyProgressListener : public Progress::Listener {
public:
    // With the GIL held.
    explicit PyProgressListener(pybind11::object callback);
    ~PyProgressListener() override;

    void Update(const Progress::Report& report) override;
    bool CancelRequested() override;

    // With the GIL held, after the work: raises what stopped it, if anything.
    void RaiseIfStopped();
    // With the GIL held: a report straight to the callback.
    void Report(const std::string& stage, double fraction);

private:
    bool OnCallingThread() const { return std::this_thread::get_id() == m_thread; }
    // Calls the callback with the report (takes the GIL); an exception from
    // it stops the work.
    void Deliver(const Progress::Report& report);
    void DeliverPending();
    void CheckSignals();

    pybind11::object m_callback;
    std::thread::id m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_pendingMutex;
    Progress::Report m_pending;
    bool m_hasPending = false;
    std::chrono::steady_clock::time_point m_lastSignalCheck;
    PyObject* m_errorType = nullptr;  // what stopped the work (owned references)
    PyObject* m_errorValue = nullptr;
    PyObject* m_errorTrace = nullptr;
};

// The failure message with the engine's reason appended.
std::string WithReason(const std::string& message, const std::string& reason);

template <class Work>
auto RunEngine(const std::string& stage, const pybind11::object& progress, Work&& work) -> decltype(work())
{
    using Result = decltype(work());
    PyProgressListener listener(progress);
    std::optional<Result> result;
    std::exception_ptr failure;
    bool cancelled = false;
    std::string reason;
    listener.Report(stage, 0.0);
    {
        pybind11::gil_scoped_release release;
        PyConsole::ThreadCapture capture;
        Progress::Scope scope(listener);
        try {
            Progress::ThrowIfCancelled();
            result.emplace(work());
        } catch (const Progress::Cancelled&) {
            cancelled = true;
        } catch (...) {
            failure = std::current_exception();
        }
        reason = capture.Errors();
    }
    listener.RaiseIfStopped();
    if (cancelled) {
        PyErr_SetNone(PyExc_KeyboardInterrupt);
        throw pybind11::error_already_set();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const LoadFailure& e) {
            throw LoadFailure(WithReason(e.what(), reason));
        } catch (const PlexoError& e) {
            throw PlexoError(WithReason(e.what(), reason));
        }
    }
    listener.Report(stage, 1.0);
    return std::move(*result);
}

}  // namespace PyEngine
