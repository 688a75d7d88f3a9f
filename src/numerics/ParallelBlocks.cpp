/*
 * Block indices 0 to count-1 go to a few worker threads plus the caller through one atomic
 * counter. Each worker adopts the caller's progress context, and a shared flag records a cancel or
 * any block that threw.
 */
#include "numerics/ParallelBlocks.h"

#include "base/Progress.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace Parallel {

unsigned ThreadCount(unsigned threads)
{
    if (threads == 0)
        threads = std::thread::hardware_concurrency();
    return std::max(1u, threads);
}

bool ForEachBlock(std::size_t count, unsigned threads, const std::function<void(std::size_t block)>& block)
{
    std::atomic<std::size_t> next(0);
    std::atomic<bool> failed(false);
    const Progress::Context progress = Progress::CurrentContext();
    auto work = [&] {
        Progress::Adopt adopt(progress);
        // next++ is an atomic fetch-and-add, so each index goes to exactly one worker, and every
        // worker stops once it passes count.
        for (std::size_t b = next++; b < count; b = next++) {
            if (Progress::CancelRequested()) {
                failed = true;
                break;
            }
            try {
                block(b);
            } catch (...) {
                failed = true;
            }
        }
    };
    // No more threads than blocks: with count 0 none start and the caller's loop exits at once.
    const std::size_t wanted = std::min<std::size_t>(ThreadCount(threads), count);
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < wanted; ++t) {
        try {
            pool.emplace_back(work);
        } catch (const std::exception&) {
            break;  // fewer threads: the others pick up the blocks
        }
    }
    work();
    for (std::thread& t : pool)
        t.join();
    return !failed;
}

}  // namespace Parallel
