#pragma once
// How much memory the machine can still give this process: the kernel's
// estimate of available memory (MemAvailable), else the free physical pages.
// Big allocations are checked against it first, because on a system that
// over-commits memory a too-large request does not fail but gets the
// process killed later.

#include <cstddef>

// Bytes available; 0 when the system does not say.
std::size_t AvailableMemoryBytes();
