#pragma once
// Named pipes (FIFOs) for tests of "nothing waits": a reader or writer that
// opens a FIFO with a plain blocking open waits until another program opens
// the other end, possibly forever. ReturnsWithoutWaiting runs a call and, if
// it is still waiting after a few seconds, opens both ends of the FIFO itself
// so that the call can finish and the test fails instead of hanging.

#include <sys/stat.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>

namespace testsupport {

inline bool makeFifo(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0666) == 0;
}

// Runs `call()` and returns true when it came back within `seconds`.
template <class Call>
bool ReturnsWithoutWaiting(const std::string& fifo, Call call, double seconds = 5.0)
{
    std::packaged_task<void()> task([&call] { call(); });
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    const bool prompt =
        done.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready;
    int readEnd = -1;
    if (!prompt) {
        // A blocked reader is released by a writer that closes at once, a
        // blocked writer by a reader, which stays open until the writer is
        // done (closing it first would end the writer with SIGPIPE).
        readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        const int writeEnd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writeEnd >= 0)
            ::close(writeEnd);
    }
    worker.join();
    if (readEnd >= 0)
        ::close(readEnd);
    return prompt;
}

}  // namespace testsupport
