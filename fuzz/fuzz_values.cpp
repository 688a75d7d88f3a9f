// Fuzz target: the bounded value-file reader, built here with reads of 256
// bytes so that numbers cross the boundaries between reads. The first byte
// gives the number of values the caller expects; the rest is the file.
// Whatever the reader returns must be what reading the whole text number by
// number gives (the same values, cut at the bounds), and it never keeps more
// than one value past the value bound.
#include "FuzzFiles.h"

#include "io/BoundedRead.h"
#include "io/ValueFile.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Numbers one after the other, as strtof reads them, until the first text
// that is not one.
std::vector<float> valuesOfWholeText(const std::string& text)
{
    std::vector<float> values;
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (p >= end)
            break;
        char* stop = nullptr;
        const float v = std::strtof(p, &stop);
        if (stop == p)
            break;
        values.push_back(v);
        p = stop;
    }
    return values;
}

bool sameValue(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t maxValues = data[0];
    // Text up to the first NUL: strtof sees no further, in the file as here.
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string path = fuzz::WriteScratch("values.txt", data + 1, size - 1);

    std::vector<float> read{42.0f};  // values are appended after what is there
    const IO::ValueFileStatus status = IO::ReadFloatValues(path, read, maxValues);
    if (status == IO::ValueFileStatus::CannotOpen || read.empty() || read.front() != 42.0f)
        __builtin_trap();
    read.erase(read.begin());
    if (read.size() > maxValues + 1)
        __builtin_trap();

    const std::vector<float> expected = valuesOfWholeText(text.substr(0, std::strlen(text.c_str())));
    if (status == IO::ValueFileStatus::TooLong) {
        // Cut at the byte bound: what was read is a prefix, but for the last
        // value, which the cut may have shortened.
        if (read.size() > expected.size() + 1)
            __builtin_trap();
        for (std::size_t i = 0; i + 1 < read.size(); ++i)
            if (!sameValue(read[i], expected[i]))
                __builtin_trap();
        return 0;
    }
    // Too many: the value past the bound only says so (the byte bound may
    // have cut it short), the ones before it must be right.
    const bool tooMany = status == IO::ValueFileStatus::TooMany;
    const std::size_t compared = tooMany ? maxValues : expected.size();
    if (read.size() != (tooMany ? maxValues + 1 : expected.size()) || expected.size() < compared)
        __builtin_trap();
    for (std::size_t i = 0; i < compared; ++i)
        if (!sameValue(read[i], expected[i]))
            __builtin_trap();
    if (tooMany != (expected.size() > maxValues))
        __builtin_trap();
    return 0;
}
