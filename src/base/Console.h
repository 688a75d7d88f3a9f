#pragma once
// The one place where the engine, the workbench and the front ends speak to
// the user. Code decides the texts; the sink decides where they go. By
// default every text goes to the process's standard output or standard error
// and is flushed at once, so a redirected log shows each line as it is
// printed. A front end (the window's Messages dock) or a test installs its
// own sink with Console::Redirect.
//
// Thread-safe: texts from several threads never interleave within one call,
// and a redirect may be installed while other threads print. A sink is
// called with the console's lock held, so it must not print through Console
// itself (use WriteToTerminal to pass a text on to the real streams).

#include <functional>
#include <string>
#include <string_view>

namespace Console {

enum class Channel { Out, Error };

// Standard output.
void Say(std::string_view text);
void SayF(const char* format, ...)
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Standard error.
void SayError(std::string_view text);
void SayErrorF(const char* format, ...)
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Writes to the process's own stream and flushes it, whatever sink is
// installed (what the default sink does).
void WriteToTerminal(Channel channel, std::string_view text);

using Sink = std::function<void(Channel channel, std::string_view text)>;

// Sends every text to `sink` while the object lives, then restores the sink
// that was installed before. Redirects nest; they must end in reverse order.
class Redirect {
public:
    explicit Redirect(Sink sink);
    ~Redirect();
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

private:
    Sink m_previous;
};

// Collects what is said while it lives (for tests and for callers that keep
// a command's output): standard output in Out(), standard error in Error(),
// both in order in All(). Optionally passes everything on to the terminal too.
class Capture {
public:
    enum class Echo { No, ToTerminal };
    explicit Capture(Echo echo = Echo::No);
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::string& Out() const { return m_out; }
    const std::string& Error() const { return m_error; }
    const std::string& All() const { return m_all; }

private:
    std::string m_out;
    std::string m_error;
    std::string m_all;
    Redirect m_redirect;
};

}  // namespace Console
