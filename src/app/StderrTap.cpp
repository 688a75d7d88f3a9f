/*
 * Diverts descriptor 2 into a pipe so that everything written to standard error, including by code
 * that bypasses any sink, can be watched. A background thread reads the pipe, copies each chunk to
 * the saved original descriptor and then hands it to the reader callback. The destructor restores
 * descriptor 2 and stops the thread through a flag. drain() lets a caller wait until what was
 * written has been read and delivered.
 */
#include "app/StderrTap.h"

#include <cerrno>
#include <cstdio>

#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Continues after partial writes and EINTR; any other error drops the rest.
void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

StderrTap::StderrTap(Reader reader) : m_reader(std::move(reader))
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    // Flushed first so text still buffered in stdio goes to the old target.
    std::fflush(stderr);
    // The copy lands at descriptor 3 or above, with close-on-exec set.
    m_savedFd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (m_savedFd < 0 || ::dup2(fds[1], STDERR_FILENO) < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        if (m_savedFd >= 0)
            ::close(m_savedFd);
        m_savedFd = -1;
        return;
    }
    ::close(fds[1]);  // descriptor 2 is now the pipe's only writing end
    m_readEnd = fds[0];
    m_thread = std::thread([this] { readLoop(); });
}

StderrTap::~StderrTap()
{
    if (m_readEnd < 0)
        return;
    std::fflush(stderr);
    ::dup2(m_savedFd, STDERR_FILENO);
    // Child processes may still hold the writing end: the reader stops on a
    // flag rather than waiting for the end of the pipe.
    m_stop = true;
    m_thread.join();
    ::close(m_readEnd);
    ::close(m_savedFd);
}

void StderrTap::readLoop()
{
    char buffer[4096];
    for (;;) {
        pollfd p{m_readEnd, POLLIN, 0};
        // Once stopping, polls without waiting: it reads whatever is still queued and returns at
        // the first empty poll.
        const int ready = ::poll(&p, 1, m_stop ? 0 : 100);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            if (m_stop)
                return;  // nothing left to read
            continue;
        }
        // Set before the read, so drain() never sees an empty pipe with a chunk still undelivered.
        m_delivering = true;
        const ssize_t n = ::read(m_readEnd, buffer, sizeof buffer);
        if (n <= 0) {
            m_delivering = false;
            if (n < 0 && errno == EINTR)
                continue;
            return;  // every writer closed
        }
        writeAll(m_savedFd, buffer, static_cast<std::size_t>(n));
        if (m_reader)
            m_reader(std::string_view(buffer, static_cast<std::size_t>(n)));
        m_delivering = false;
    }
}

// Checks every millisecond and returns once the pipe is empty and no chunk is in flight, or when
// the timeout runs out.
void StderrTap::drain(int timeoutMs)
{
    if (m_readEnd < 0)
        return;
    std::fflush(stderr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        int pending = 0;
        if (::ioctl(m_readEnd, FIONREAD, &pending) != 0)
            return;
        if (pending == 0 && !m_delivering)
            return;
        ::usleep(1000);
    }
}
