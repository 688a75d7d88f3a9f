/*
 * Bridges the engine's progress and cancel hooks to Python for RunEngine. Update may come from any
 * thread: on the calling thread the report goes straight to the callback, and elsewhere only the
 * newest report is stored under m_pendingMutex. CancelRequested later hands that report over and
 * checks for signals at most every 50 ms. A callback that raises, or a pending signal, is fetched
 * into the three owned error references and sets m_stop, so the engine's next CancelRequested
 * returns true; RaiseIfStopped restores that exception once the GIL is held again.
 */
#include "python/EngineCall.h"

namespace py = pybind11;

namespace PyEngine {

namespace {

// Ctrl+C is noticed within this time while the engine polls.
constexpr auto kSignalInterval = std::chrono::milliseconds(50);

}  // namespace

PyProgressListener::PyProgressListener(py::object callback)
    : m_callback(std::move(callback)), m_thread(std::this_thread::get_id()),
      m_lastSignalCheck(std::chrono::steady_clock::now())
{
    // None is allowed, and anything else must be callable; checking once here makes a wrong type
    // fail before any work starts.
    if (!m_callback.is_none() && !PyCallable_Check(m_callback.ptr()))
        throw py::type_error("progress must be a callable progress(stage, fraction) or None");
}

PyProgressListener::~PyProgressListener()
{
    // Drops an exception that was fetched but never raised again; Py_XDECREF accepts the null
    // pointers left when nothing stopped the work.
    Py_XDECREF(m_errorType);
    Py_XDECREF(m_errorValue);
    Py_XDECREF(m_errorTrace);
}

void PyProgressListener::Update(const Progress::Report& report)
{
    if (OnCallingThread()) {
        Deliver(report);
        return;
    }
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    // Overwrites any unread report, so only the newest one from a worker thread reaches the
    // callback.
    m_pending = report;
    m_hasPending = true;
}

bool PyProgressListener::CancelRequested()
{
    if (OnCallingThread() && !m_stop.load()) {
        DeliverPending();
        if (std::chrono::steady_clock::now() - m_lastSignalCheck >= kSignalInterval)
            CheckSignals();
    }
    return m_stop.load();
}

void PyProgressListener::DeliverPending()
{
    Progress::Report report;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        if (!m_hasPending)
            return;
        report = m_pending;
        m_hasPending = false;
    }
    Deliver(report);
}

void PyProgressListener::Deliver(const Progress::Report& report)
{
    if (m_callback.is_none() || m_stop.load())
        return;
    py::gil_scoped_acquire gil;
    // A negative fraction means unknown and is passed as None; the "N" format hands this new
    // reference over to the call.
    PyObject* fraction = report.fraction < 0 ? (Py_INCREF(Py_None), Py_None) : PyFloat_FromDouble(report.fraction);
    PyObject* returned = PyObject_CallFunction(m_callback.ptr(), "sN", report.stage.c_str(), fraction);
    if (returned) {
        Py_DECREF(returned);
        return;
    }
    PyErr_Fetch(&m_errorType, &m_errorValue, &m_errorTrace);
    m_stop = true;
}

void PyProgressListener::CheckSignals()
{
    m_lastSignalCheck = std::chrono::steady_clock::now();
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() == 0)
        return;
    PyErr_Fetch(&m_errorType, &m_errorValue, &m_errorTrace);
    m_stop = true;
}

void PyProgressListener::RaiseIfStopped()
{
    if (!m_errorType)
        return;
    PyErr_Restore(m_errorType, m_errorValue, m_errorTrace);
    m_errorType = m_errorValue = m_errorTrace = nullptr;
    throw py::error_already_set();
}

void PyProgressListener::Report(const std::string& stage, double fraction)
{
    if (m_callback.is_none())
        return;
    PyObject* returned = PyObject_CallFunction(m_callback.ptr(), "sd", stage.c_str(), fraction);
    if (!returned)
        throw py::error_already_set();
    Py_DECREF(returned);
}

std::string WithReason(const std::string& message, const std::string& reason)
{
    return reason.empty() ? message : message + " (" + reason + ")";
}

}  // namespace PyEngine
