#pragma once
// StderrTap: reads what the process writes to its standard error (file
// descriptor 2) through a pipe and hands it to a callback, passing it on to
// the original standard error as well. The Messages dock uses it for text
// that does not go through the console sink (library and Qt warnings, and
// any engine line still printed straight to stderr), so that a user who
// started the workbench from a desktop icon sees those lines too.
//
// Standard output is not tapped: the console sink already shows its lines,
// and tests capture descriptor 1 themselves.
//
// One tap at a time, made and destroyed on one thread. The callback runs on
// the tap's reader thread and must be thread-safe and quick. If the pipe
// cannot be made, the tap does nothing.

#include <atomic>
#include <functional>
#include <string_view>
#include <thread>

class StderrTap {
public:
    using Reader = std::function<void(std::string_view text)>;

    explicit StderrTap(Reader reader);
    ~StderrTap();  // restores descriptor 2, then delivers what is still in the pipe
    StderrTap(const StderrTap&) = delete;
    StderrTap& operator=(const StderrTap&) = delete;

    bool active() const { return m_readEnd >= 0; }
    // Waits (at most `timeoutMs`) until everything written to standard
    // error so far has been handed to the reader.
    void drain(int timeoutMs = 200);
    // Where standard error went before the tap (for writers that must not
    // come back through it); 2 when the tap is not active.
    int originalFd() const { return m_savedFd >= 0 ? m_savedFd : 2; }

private:
    void readLoop();

    Reader m_reader;
    int m_savedFd = -1;
    int m_readEnd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_delivering{false};
    std::thread m_thread;
};
