#include "python/PythonConsole.h"

#include "base/Console.h"

#include <pybind11/pybind11.h>

#include <memory>

namespace py = pybind11;

namespace PyConsole {

namespace {

thread_local ThreadCapture* t_capture = nullptr;
std::unique_ptr<Console::Redirect> g_redirect;

// Engine texts are in the local 8-bit encoding (file names); bytes that are
// not UTF-8 show as replacement characters rather than failing the write.
void WriteToPython(Console::Channel channel, std::string_view text)
{
    if (!Py_IsInitialized()) {
        Console::WriteToTerminal(channel, text);
        return;
    }
    py::gil_scoped_acquire gil;
    PyObject* stream = PySys_GetObject(channel == Console::Channel::Out ? "stdout" : "stderr");  // borrowed
    if (!stream || stream == Py_None) {
        Console::WriteToTerminal(channel, text);
        return;
    }
    PyObject* unicode = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
    PyObject* written = unicode ? PyObject_CallMethod(stream, "write", "O", unicode) : nullptr;
    Py_XDECREF(unicode);
    PyObject* flushed = written ? PyObject_CallMethod(stream, "flush", nullptr) : nullptr;
    Py_XDECREF(written);
    Py_XDECREF(flushed);
    if (!flushed) {
        // A stream that refuses the text must not turn an engine message
        // into a failure of the call; the text goes to the terminal.
        PyErr_Clear();
        Console::WriteToTerminal(channel, text);
    }
}

void TrimInto(std::string& joined, std::string line)
{
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return;
    line = line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1);
    if (!joined.empty())
        joined += "; ";
    joined += line;
}

}  // namespace

void Collect(bool error, const char* text, std::size_t size)
{
    ThreadCapture* capture = t_capture;
    if (!capture)
        return;
    std::string& pending = error ? capture->m_pendingErr : capture->m_pendingOut;
    pending.append(text, size);
    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (error || line.find("ERROR") != std::string::npos)
            TrimInto(capture->m_errors, std::move(line));
    }
}

void Install(py::module_& module)
{
    g_redirect = std::make_unique<Console::Redirect>([](Console::Channel channel, std::string_view text) {
        Collect(channel == Console::Channel::Error, text.data(), text.size());
        WriteToPython(channel, text);
    });
    // Before the interpreter goes away, the console goes back to the
    // process's streams (engine objects may still print while they are
    // destroyed).
    py::module_::import("atexit").attr("register")(py::cpp_function([] { g_redirect.reset(); }));
}

ThreadCapture::ThreadCapture() : m_previous(t_capture)
{
    t_capture = this;
}

ThreadCapture::~ThreadCapture()
{
    t_capture = m_previous;
}

std::string ThreadCapture::Errors() const
{
    std::string joined = m_errors;
    if (m_pendingErr.find_first_not_of(" \t\r\n") != std::string::npos)
        TrimInto(joined, m_pendingErr);
    if (m_pendingOut.find("ERROR") != std::string::npos)
        TrimInto(joined, m_pendingOut);
    return joined;
}

}  // namespace PyConsole
