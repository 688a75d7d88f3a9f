/*
 * Reads MemAvailable from /proc/meminfo, scanning line by line until one matches, and converts its
 * kB to bytes; when the file is missing or lacks that line, it falls back to available physical
 * pages times the page size, and returns 0 if either sysconf value is non-positive.
 */
#include "numerics/AvailableMemory.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

std::size_t AvailableMemoryBytes()
{
    if (std::FILE* info = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kb = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, info))
            found = std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1;
        std::fclose(info);
        if (found)
            return static_cast<std::size_t>(kb) * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}
