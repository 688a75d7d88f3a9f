#include "io/ValueFile.h"

#include "io/OpenForReading.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace IO {

namespace {

// The buffer is refilled before a number is parsed whenever fewer bytes
// than this are left, and a number that ends this close to the end of the
// buffer is parsed again once more has been read: a number is never cut
// where one read ends.
constexpr std::size_t kTokenReserve = 128;
#ifdef PLEXO_VALUE_FILE_CHUNK
constexpr std::size_t kChunk = PLEXO_VALUE_FILE_CHUNK;  // small in the fuzz build, to reach the read boundaries
#else
constexpr std::size_t kChunk = 1 << 16;
#endif
static_assert(kChunk > kTokenReserve, "a read must hold more than the reserve");
constexpr std::size_t kBytesPerValue = 64;

bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The bytes no valid file of `values` values reaches.
std::size_t byteLimitFor(std::size_t values)
{
    return values < (static_cast<std::size_t>(-1) - kChunk) / kBytesPerValue - 1
               ? (values + 1) * kBytesPerValue + kChunk
               : static_cast<std::size_t>(-1);
}

ValueFileStatus readFloats(const std::string& path, std::vector<float>& values, std::size_t maxValues,
                           std::size_t byteLimit);

}  // namespace

ValueFileStatus ReadFloatValues(const std::string& path, std::vector<float>& values, std::size_t maxValues)
{
    return readFloats(path, values, maxValues, byteLimitFor(maxValues));
}

ValueFileStatus ReadAllFloatValues(const std::string& path, std::vector<float>& values, std::size_t expectedValues)
{
    // A number takes two bytes at least (a digit and a blank), so this count
    // is never what stops the reading: the byte bound is.
    const std::size_t byteLimit = byteLimitFor(expectedValues);
    return readFloats(path, values, byteLimit / 2 + 1, byteLimit);
}

namespace {

ValueFileStatus readFloats(const std::string& path, std::vector<float>& values, std::size_t maxValues,
                           std::size_t byteLimit)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        errno = EISDIR;
        return ValueFileStatus::CannotOpen;
    }
    std::string why;
    const FilePtr opened = OpenForReading(path, ReadableKinds::RegularFilesAndDevices, why);
    if (!opened)
        return ValueFileStatus::CannotOpen;  // OpenErrorReason says why
    std::FILE* file = opened.get();

    const std::size_t firstSize = values.size();
    std::string buffer;
    std::size_t pos = 0, bytesRead = 0;
    bool ended = false, cutOff = false;

    // Drops what has been parsed and appends up to `want` more bytes.
    auto refill = [&](std::size_t want) {
        buffer.erase(0, pos);
        pos = 0;
        want = std::min(want, byteLimit - bytesRead);
        const std::size_t old = buffer.size();
        buffer.resize(old + want);
        const std::size_t got = want ? std::fread(&buffer[old], 1, want, file) : 0;
        buffer.resize(old + got);
        bytesRead += got;
        if (got == 0) {
            ended = true;
            // At the bound with more to come: the file is longer than any
            // valid one.
            cutOff = bytesRead >= byteLimit && std::fgetc(file) != EOF;
        }
    };

    ValueFileStatus status = ValueFileStatus::Complete;
    while (true) {
        if (!ended && buffer.size() - pos < kTokenReserve)
            refill(kChunk);
        while (pos < buffer.size() && isBlank(buffer[pos]))
            ++pos;
        if (pos >= buffer.size()) {
            if (ended)
                break;
            continue;
        }
        if (!ended && buffer.size() - pos < kTokenReserve)
            continue;  // refill first: the token may go on in the next chunk
        const char* start = buffer.c_str() + pos;
        char* stop = nullptr;
        const float v = std::strtof(start, &stop);
        if (!ended && static_cast<std::size_t>(buffer.c_str() + buffer.size() - stop) < kTokenReserve) {
            // A very long number may go on past what has been read: read
            // more and parse it again. The read doubles with the number's
            // length, so a long one is parsed a few times, not once a chunk.
            refill(std::max(kChunk, buffer.size() - pos));
            continue;
        }
        if (stop == start)
            break;
        values.push_back(v);
        pos += static_cast<std::size_t>(stop - start);
        if (values.size() - firstSize > maxValues) {
            status = ValueFileStatus::TooMany;
            break;
        }
    }
    if (status == ValueFileStatus::Complete && cutOff)
        status = ValueFileStatus::TooLong;
    return status;
}

}  // namespace

std::string OpenErrorReason(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return std::strerror(EISDIR);
    std::string why;
    if (OpenForReading(path, ReadableKinds::RegularFilesAndDevices, why))
        return "unreadable";
    return why;
}

}  // namespace IO
