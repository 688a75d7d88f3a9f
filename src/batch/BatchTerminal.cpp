/*
 * Turns Ctrl+C into a process-wide flag that the progress listener reports as a cancel request,
 * and, when progress is shown, keeps one self-rewriting status line on standard error. The
 * constructor resets the flag, installs the SIGINT handler, routes console text through PassOn
 * when showing, and only then registers as progress listener; the destructor undoes these in
 * reverse, clears the line and restores the default SIGINT action. m_mutex guards the shown-line
 * state that Update, ClearLine and PassOn share.
 */
#include "batch/BatchTerminal.h"

#include <atomic>
#include <csignal>
#include <cstdio>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_interrupted(false);
// The handler only stores to this flag, and a lock-free atomic keeps that store well defined
// inside a signal handler.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void onInterrupt(int)
{
    g_interrupted.store(true);
    // The next Ctrl+C is the default one: the user insists.
    std::signal(SIGINT, SIG_DFL);
}

std::size_t terminalWidth()
{
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
        return size.ws_col - 1;  // the last column would wrap on some terminals
    return 79;
}

void writeError(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

BatchTerminal::BatchTerminal() : BatchTerminal(isatty(STDERR_FILENO) == 1) {}

BatchTerminal::BatchTerminal(bool showProgress) : m_show(showProgress)
{
    // Reset so that a Ctrl+C seen by an earlier BatchTerminal does not cancel the new run.
    g_interrupted.store(false);
    std::signal(SIGINT, onInterrupt);
    if (m_show)
        m_redirect = std::make_unique<Console::Redirect>(
            [this](Console::Channel channel, std::string_view text) { PassOn(channel, text); });
    // Registered last and reset first in the destructor, so progress reports stop before the
    // console redirect goes away.
    m_scope = std::make_unique<Progress::Scope>(*this);
}

BatchTerminal::~BatchTerminal()
{
    m_scope.reset();
    m_redirect.reset();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Under the lock, so no partial status line stays on the terminal once the tool finishes.
    ClearLine();
    std::signal(SIGINT, SIG_DFL);
}

bool BatchTerminal::CancelRequested()
{
    return g_interrupted.load();
}

std::string BatchTerminal::LineOf(const Progress::Report& report, std::size_t width)
{
    std::string line;
    // Example: index 2, count 4, model "cow.off", stage "distance matrix", fraction 0.416 gives
    // "[2/4] cow.off: distance matrix 42%"; a negative fraction drops the percentage.
    if (report.modelCount > 0)
        line += "[" + std::to_string(report.modelIndex) + "/" + std::to_string(report.modelCount) + "] ";
    if (!report.model.empty())
        line += report.model + ": ";
    line += report.stage.empty() ? std::string("working") : report.stage;
    if (report.fraction >= 0)
        line += " " + std::to_string(static_cast<int>(report.fraction * 100 + 0.5)) + "%";
    if (line.size() > width)
        line.erase(width);
    return line;
}

void BatchTerminal::Update(const Progress::Report& report)
{
    if (!m_show)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Between stages (no stage named) there is nothing to show.
    if (report.stage.empty()) {
        ClearLine();
        return;
    }
    const std::string line = LineOf(report, terminalWidth());
    // An unchanged text is not rewritten, so frequent reports with the same percentage cost no
    // output.
    if (m_lineShown && line == m_shownText)
        return;
    // "\r" back to the start, the text, then clear what a longer line left.
    writeError("\r" + line + "\033[K");
    m_lineShown = true;
    m_shownText = line;
}

void BatchTerminal::ClearLine()
{
    if (!m_lineShown)
        return;
    writeError("\r\033[K");
    m_lineShown = false;
}

void BatchTerminal::PassOn(Console::Channel channel, std::string_view text)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The lock is released before the text is written; the next Update draws the line again
        // below it.
        ClearLine();
    }
    Console::WriteToTerminal(channel, text);
}
