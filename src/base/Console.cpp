/*
 * Every text from Say, SayError and their printf-style forms goes through deliver, which takes one
 * process-wide mutex and hands the text either to the installed sink or to WriteToTerminal.
 * Redirect swaps the sink under the same mutex and puts the previous one back when it ends.
 * Capture is a Redirect whose sink appends to its own strings. The mutex and the sink are
 * function-local statics, so each is built on its first use.
 */
#include "base/Console.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace Console {

namespace {

std::mutex& consoleMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Guarded by consoleMutex(). Empty means the terminal.
Sink& installedSink()
{
    static Sink sink;
    return sink;
}

void deliver(Channel channel, std::string_view text)
{
    std::lock_guard<std::mutex> lock(consoleMutex());
    if (Sink& sink = installedSink())
        sink(channel, text);
    else
        WriteToTerminal(channel, text);
}

// Formats into a 512-byte stack buffer first. vsnprintf returns the full length even when it
// truncates, so a longer text is formatted a second time into a vector of length + 1. For example,
// a 700-character result gives 700 ≥ 512 and a 701-byte vector. A negative length yields an empty
// text.
std::string formatted(const char* format, std::va_list args)
{
    std::va_list again;
    // The first vsnprintf uses up `args`, so the second pass needs its own copy.
    va_copy(again, args);
    char small[512];
    const int length = std::vsnprintf(small, sizeof small, format, args);
    std::string text;
    if (length < 0) {
        va_end(again);
        return text;
    }
    if (static_cast<std::size_t>(length) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(length));
    } else {
        std::vector<char> large(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        text.assign(large.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
    return text;
}

}  // namespace

void WriteToTerminal(Channel channel, std::string_view text)
{
    std::FILE* stream = channel == Channel::Error ? stderr : stdout;
    if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), stream);
    // Flushes even when the text is empty.
    std::fflush(stream);
}

void Say(std::string_view text)
{
    deliver(Channel::Out, text);
}

void SayError(std::string_view text)
{
    deliver(Channel::Error, text);
}

void SayF(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    deliver(Channel::Out, text);
}

void SayErrorF(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    deliver(Channel::Error, text);
}

Redirect::Redirect(Sink sink)
{
    std::lock_guard<std::mutex> lock(consoleMutex());
    m_previous = std::exchange(installedSink(), std::move(sink));
}

Redirect::~Redirect()
{
    std::lock_guard<std::mutex> lock(consoleMutex());
    installedSink() = std::move(m_previous);
}

// m_redirect is declared after the three strings, so the sink is installed only once they exist
// and is removed before they are destroyed. Appends are serialised because the sink runs under the
// console lock.
Capture::Capture(Echo echo)
    : m_redirect([this, echo](Channel channel, std::string_view text) {
          (channel == Channel::Error ? m_error : m_out).append(text);
          m_all.append(text);
          if (echo == Echo::ToTerminal)
              WriteToTerminal(channel, text);
      })
{
}

}  // namespace Console
