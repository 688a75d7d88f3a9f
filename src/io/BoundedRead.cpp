/*
 * Derives a byte bound from a count of values and reads a file into a string without ever holding
 * more than that bound plus one byte. OpenForReading opens the file and checks its kind, a regular
 * file is judged by its announced size before any read, and the read loop catches anything else
 * that is too long.
 */
#include "io/BoundedRead.h"

#include "io/OpenForReading.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include <sys/stat.h>

namespace IO {

std::size_t ByteLimitForValues(std::size_t values)
{
    // The result is capped at half the size_t range when the product would overflow; for example,
    // 1000 values give 1000 * 64 + 65536 = 129536 bytes.
    const std::size_t cap = static_cast<std::size_t>(-1) / 2;
    if (values > (cap - kBytesAllowance) / kBytesPerValue)
        return cap;
    return values * kBytesPerValue + kBytesAllowance;
}

bool ReadFileBounded(const std::string& path, std::size_t maxBytes, std::string& text, std::string& why)
{
    text.clear();
    why.clear();
    auto tooLarge = [&]() {
        text.clear();
        text.shrink_to_fit();
        why = "larger than " + std::to_string(maxBytes) + " bytes, more than it can validly hold";
        return false;
    };
    const FilePtr file = OpenForReading(path, ReadableKinds::RegularFilesAndDevices, why);
    if (!file)
        return false;
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // A regular file announces its size (a sparse file too): refuse it
    // before reading anything. Anything else is read up to the bound.
    if (S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > maxBytes)
        return tooLarge();
    try {
        const std::size_t chunk = 1 << 16;
        std::size_t used = 0;
        while (true) {
            // One byte past the bound is asked for, so a file of exactly maxBytes ends with got <
            // want, while with maxBytes 100 a read reaching 101 bytes is refused below.
            const std::size_t want = std::min(chunk, maxBytes + 1 - used);
            text.resize(used + want);
            const std::size_t got = std::fread(&text[used], 1, want, file.get());
            used += got;
            if (used > maxBytes)
                return tooLarge();
            if (got < want)
                break;
        }
        text.resize(used);
        if (std::ferror(file.get())) {
            text.clear();
            why = "read error";
            return false;
        }
    } catch (const std::bad_alloc&) {
        text.clear();
        text.shrink_to_fit();
        why = "not enough memory to read it";
        return false;
    }
    return true;
}

}  // namespace IO
