// Whole-file line reading and in-place number scanning for the readers.

#include "io/TextLines.h"

#include "io/FileBuffer.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace IO {

namespace {

bool isDigit(char c)
{
    // Compares against '0'..'9' directly, so the result never depends on the locale or on whether
    // char is signed.
    return c >= '0' && c <= '9';
}

// strtof on a NUL-terminated copy of [begin, end): the rare forms that
// from_chars does not take (hexadecimal, out of float range).
bool scanFloatSlow(const char*& p, const char* begin, const char* end, float& value)
{
    // The copy gives strtof a NUL terminator, so it cannot read past end; the consumed length is
    // measured in the copy and then applied to begin.
    const std::string copy(begin, end);
    char* stop = nullptr;
    const float parsed = std::strtof(copy.c_str(), &stop);
    // When strtof consumed nothing, p is left untouched, keeping the "p unchanged on failure"
    // rule.
    if (stop == copy.c_str())
        return false;
    value = parsed;
    p = begin + (stop - copy.c_str());
    return true;
}

}  // namespace

bool CTextLines::Load(const char* path, bool& openFailed)
{
    openFailed = false;
    // All state is reset first, so a failed load leaves an empty reader whose Next returns false
    // at once.
    m_text.reset();
    m_size = m_pos = 0;
    m_lineNumber = 0;
    m_atLineStart = true;
    m_failure.clear();
    std::string text;
    if (!ReadWholeFile(path, text, &m_failure)) {
        struct stat info {};
        // Tells the two failures apart: a missing or unreadable path counts as an open failure,
        // while any other read failure leaves openFailed false.
        openFailed = stat(path, &info) != 0 || access(path, R_OK) != 0;
        return false;
    }
    NormaliseCrOnlyLineEnds(text);
    try {
        m_size = text.size();
        m_text.reset(new char[m_size + 1]);
    } catch (const std::bad_alloc&) {
        // Size goes back to 0 so the reader stays empty with no buffer behind it.
        m_size = 0;
        m_failure = "not enough memory to read it";
        return false;
    }
    std::memcpy(m_text.get(), text.data(), m_size);
    // Checked once here so that Next searches each piece for a NUL only when the file holds one.
    m_hasNul = std::memchr(m_text.get(), '\0', m_size) != nullptr;
    return true;
}

bool CTextLines::Next(const char*& begin, const char*& end)
{
    if (m_pos >= m_size)
        return false;
    const char* piece = m_text.get() + m_pos;
    // Example: a 2500-character line plus '\n' comes out as pieces of 1022, 1022 and 457
    // characters, all with the same line number, since m_atLineStart stays false until the piece
    // holding the newline.
    const std::size_t available = std::min(m_size - m_pos, kMaxPieceLength);
    const void* newline = std::memchr(piece, '\n', available);
    const std::size_t length =
        newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - piece) + 1
                : available;
    m_pos += length;
    if (m_atLineStart)
        ++m_lineNumber;
    m_atLineStart = newline != nullptr;
    const void* nul = m_hasNul ? std::memchr(piece, '\0', length) : nullptr;
    begin = piece;
    // The end is cut at the NUL, but m_pos has already moved past the whole piece, so the bytes
    // after the NUL are never returned.
    end = nul ? static_cast<const char*>(nul) : piece + length;
    return true;
}

bool ContainsWord(const char* begin, const char* end, const char* word)
{
    return std::string_view(begin, static_cast<std::size_t>(end - begin)).find(word) !=
           std::string_view::npos;
}

bool ScanInt(const char*& p, const char* end, int& value)
{
    const char* q = SkipSpace(p, end);
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    if (q == end || !isDigit(*q))
        return false;
    // The magnitude is clamped at INT_MAX + 1, so the long long never overflows on long digit
    // runs; "-2147483648" gives INT_MIN, while "2147483648" fails the range check.
    long long magnitude = 0;
    bool overflow = false;
    for (; q < end && isDigit(*q); ++q) {
        magnitude = magnitude * 10 + (*q - '0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1) {
            overflow = true;
            magnitude = static_cast<long long>(INT_MAX) + 1;
        }
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (overflow || signedValue > INT_MAX || signedValue < INT_MIN)
        return false;
    value = static_cast<int>(signedValue);
    p = q;
    return true;
}

namespace {

// Plain decimals "[-]ddd[.ddd]" whose digits form an integer m <= 2^24 with
// at most 10 fraction digits are exact as floats on both sides of m / 10^f,
// so one float division gives the correctly rounded value, the same as
// strtof. Returns false (nothing consumed) for every other form.
bool scanPlainDecimal(const char*& p, const char* end, float& value)
{
    static const float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                         1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    // Works on a local cursor, so p moves only on success.
    const char* q = p;
    const bool negative = q < end && *q == '-';
    if (negative)
        ++q;
    std::uint32_t mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    // Only the first 9 digits are accumulated, which keeps the mantissa below 10^9 and within
    // uint32; longer inputs are rejected below.
    for (; q < end && isDigit(*q); ++q, ++digits)
        if (digits < 9)
            mantissa = mantissa * 10 + static_cast<std::uint32_t>(*q - '0');
    if (q < end && *q == '.') {
        for (++q; q < end && isDigit(*q); ++q, ++digits, ++fractionDigits)
            if (digits < 9)
                mantissa = mantissa * 10 + static_cast<std::uint32_t>(*q - '0');
    }
    if (digits == 0 || digits > 9 || fractionDigits > 10 || mantissa > (1u << 24))
        return false;
    // An exponent or a hex marker means "0x..." or "1e5", not a plain decimal, so the input is
    // handed to the general paths.
    if (q < end && (*q == 'e' || *q == 'E' || *q == 'x' || *q == 'X'))
        return false;
    // Example: "-12.5" gives mantissa 125 and one fraction digit, so 125 / 10 = 12.5, then
    // negated.
    const float magnitude = static_cast<float>(mantissa) / kPowersOfTen[fractionDigits];
    value = negative ? -magnitude : magnitude;
    p = q;
    return true;
}

}  // namespace

bool ScanFloat(const char*& p, const char* end, float& value)
{
    const char* start = SkipSpace(p, end);
    if (scanPlainDecimal(start, end, value)) {
        p = start;
        return true;
    }
    const char* q = start;
    // A single leading plus is skipped because from_chars rejects it; "++1" and "+-1" fail.
    if (q < end && *q == '+') {
        ++q;
        if (q == end || *q == '+' || *q == '-')
            return false;
    }
    const char* digits = (q < end && *q == '-') ? q + 1 : q;
    // from_chars does not accept the "0x" prefix, so hexadecimal goes to strtof.
    if (end - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return scanFloatSlow(p, start, end, value);
    float parsed = 0.0f;
    const std::from_chars_result result =
        std::from_chars(q, end, parsed, std::chars_format::general);
    // strtof turns out-of-range input into infinity or a tiny value or zero, as sscanf would.
    if (result.ec == std::errc::result_out_of_range)
        return scanFloatSlow(p, start, end, value);
    if (result.ec != std::errc())
        return false;
    value = parsed;
    p = result.ptr;
    return true;
}

int TokenToInt(const char* begin, const char* end)
{
    const char* p = SkipSpace(begin, end);
    return ScanAtoi(p, end);
}

}  // namespace IO
