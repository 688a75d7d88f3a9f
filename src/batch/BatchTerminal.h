#pragma once
// plexo-batch's side of long commands: Ctrl+C and, when standard error is a
// terminal, one progress line that rewrites itself ("[2/4] cow.off:
// distance matrix 42%"). While a BatchTerminal lives:
//
// - the first Ctrl+C (SIGINT) asks the running command to stop at its next
//   poll (Progress::CancelRequested turns true on the main thread and on the
//   threads that work for it); the steps then end and the tool exits with
//   kBatchInterrupted. A second Ctrl+C ends the process at once.
// - on a terminal, progress reports redraw the line on standard error, and
//   every console text first clears it, so the console lines stay as they
//   are. When standard error is not a terminal (a log file, a pipe) nothing
//   extra is written.
//
// One per process (it owns the SIGINT handler), made on the main thread.

#include "base/Console.h"
#include "base/Progress.h"

#include <memory>
#include <mutex>
#include <string>

class BatchTerminal : public Progress::Listener {
public:
    // `showProgress` defaults to whether standard error is a terminal.
    BatchTerminal();
    explicit BatchTerminal(bool showProgress);
    ~BatchTerminal() override;
    BatchTerminal(const BatchTerminal&) = delete;
    BatchTerminal& operator=(const BatchTerminal&) = delete;

    void Update(const Progress::Report& report) override;
    bool CancelRequested() override;

    // The line a report shows (without the carriage return), at most
    // `width` characters: "[i/n] model: stage 42%".
    static std::string LineOf(const Progress::Report& report, std::size_t width);

private:
    // Console text: clears the progress line first. Called with the
    // console's lock held.
    void PassOn(Console::Channel channel, std::string_view text);
    void ClearLine();  // m_mutex held

    bool m_show;
    std::mutex m_mutex;
    bool m_lineShown = false;
    std::string m_shownText;
    std::unique_ptr<Console::Redirect> m_redirect;
    std::unique_ptr<Progress::Scope> m_scope;
};
