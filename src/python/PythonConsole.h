#pragma once
// Where the engine's console text goes inside a Python process: to Python's
// own sys.stdout and sys.stderr, looked up at every line. That is what a
// Python user expects: the lines show in a notebook, in pytest's captured
// output, and contextlib.redirect_stdout silences or keeps them.
//
// The sink takes the GIL for each text, so engine threads may print while
// the thread that called into the engine has released it. Code holding the
// GIL must not print through Console (a worker holding the console's lock
// could then wait for the GIL forever).

#include <string>

namespace pybind11 {
class module_;
}

namespace PyConsole {

// Installs the sink for the life of the interpreter (removed again at exit,
// when the text goes back to the process's own streams).
void Install(pybind11::module_& module);

// Keeps a copy of everything said on the current thread while it lives
// (what it says still goes to Python's streams too). Used to put the
// engine's reason for a failure into the exception raised.
class ThreadCapture {
public:
    ThreadCapture();
    ~ThreadCapture();
    ThreadCapture(const ThreadCapture&) = delete;
    ThreadCapture& operator=(const ThreadCapture&) = delete;

    // The error lines said so far: the lines of standard error and the
    // "ERROR" lines of standard output, blanks and line ends trimmed, joined
    // by "; ".
    std::string Errors() const;

private:
    std::string m_errors;
    std::string m_pendingOut;  // a line of standard output not yet ended
    std::string m_pendingErr;
    ThreadCapture* m_previous;

    friend void Collect(bool error, const char* text, std::size_t size);
};

}  // namespace PyConsole
