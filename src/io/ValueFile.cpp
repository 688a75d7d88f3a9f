#include "io/ValueFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace IO {

namespace {

// A number token is never longer than this in a file a person would keep;
// the buffer is refilled before parsing whenever fewer bytes are left, so a
// token is never cut at a chunk boundary.
constexpr std::size_t kTokenReserve = 128;
constexpr std::size_t kChunk = 1 << 16;
constexpr std::size_t kBytesPerValue = 64;

bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

ValueFileStatus ReadFloatValues(const std::string& path, std::vector<float>& values, std::size_t maxValues)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        errno = EISDIR;
        return ValueFileStatus::CannotOpen;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return ValueFileStatus::CannotOpen;

    const std::size_t byteLimit =
        maxValues < (static_cast<std::size_t>(-1) - kChunk) / kBytesPerValue - 1
            ? (maxValues + 1) * kBytesPerValue + kChunk
            : static_cast<std::size_t>(-1);
    const std::size_t firstSize = values.size();
    std::string buffer;
    std::size_t pos = 0, bytesRead = 0;
    bool ended = false, cutOff = false;
    char chunk[kChunk];

    auto refill = [&] {
        buffer.erase(0, pos);
        pos = 0;
        const std::size_t want = std::min(kChunk, byteLimit - bytesRead);
        const std::size_t got = want ? std::fread(chunk, 1, want, file) : 0;
        buffer.append(chunk, got);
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
            refill();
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
    std::fclose(file);
    return status;
}

std::string OpenErrorReason(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return std::strerror(EISDIR);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file) {
        std::fclose(file);
        return "unreadable";
    }
    return std::strerror(errno);
}

}  // namespace IO
