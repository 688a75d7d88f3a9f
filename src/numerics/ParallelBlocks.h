#pragma once
// Runs independent blocks of work on all cores. Blocks are handed out one at
// a time from a shared counter, so uneven blocks balance themselves; what a
// block computes must not depend on which thread runs it, which keeps the
// results the same for every thread count.

#include <cstddef>
#include <functional>

namespace Parallel {

// Calls block(b) once for every b in [0, count) on up to `threads` threads
// (0 = one per core; the calling thread is one of them). Returns false when
// a block threw (its exception is swallowed, later blocks still run); the
// caller then treats the whole result as failed. The threads report to and
// poll the caller's progress listener: once it asks to stop, no further block
// starts and the call returns false (the caller then checks
// Progress::ThrowIfCancelled before calling it a failure).
bool ForEachBlock(std::size_t count, unsigned threads, const std::function<void(std::size_t block)>& block);

// The thread count ForEachBlock uses for `threads` (0 = one per core).
unsigned ThreadCount(unsigned threads);

}  // namespace Parallel
