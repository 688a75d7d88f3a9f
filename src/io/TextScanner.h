#pragma once
// TextScanner: a cursor over an in-memory text with the reading primitives of
// the text readers, shaped after the C stream conversions they replace:
// whitespace-separated words ("%s"), the rest of a line, and numbers that may
// be preceded by any whitespace, line ends included ("%d", "%f"). Nothing has
// a length limit and nothing reads past the end of the text.

#include <charconv>
#include <climits>
#include <cstddef>
#include <limits>
#include <string_view>

namespace IO {

inline bool IsScanSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

class TextScanner {
public:
    explicit TextScanner(std::string_view text)
        : m_begin(text.data()), m_pos(text.data()), m_end(text.data() + text.size()) {}

    // With `on`, a backslash that ends a line joins the next line to it, as
    // OBJ files continue long statements: the backslash and the line end
    // count as white space, and RestOfLine runs on into the next line. Line
    // numbers still count every line end of the text.
    void JoinContinuedLines(bool on) { m_joinLines = on; }

    bool AtEnd() const { return m_pos >= m_end; }
    const char* Position() const { return m_pos; }
    void Rewind() { m_pos = m_begin; }

    // 1-based number of the line holding the cursor (counted on demand; used
    // for messages only).
    int LineNumber() const { return LineNumberAt(m_pos); }
    // The same for a position `at` inside the text.
    int LineNumberAt(const char* at) const
    {
        int line = 1;
        for (const char* p = m_begin; p < at && p < m_end; ++p)
            line += (*p == '\n');
        return line;
    }

    void SkipSpace()
    {
        while (m_pos < m_end) {
            if (IsScanSpace(*m_pos))
                ++m_pos;
            else if (const std::size_t joint = ContinuationAt(m_pos))
                m_pos += joint;
            else
                break;
        }
    }

    // Next whitespace-separated word; empty at the end of the text.
    std::string_view Word()
    {
        SkipSpace();
        const char* start = m_pos;
        while (m_pos < m_end && !IsScanSpace(*m_pos) && !ContinuationAt(m_pos))
            ++m_pos;
        return std::string_view(start, static_cast<std::size_t>(m_pos - start));
    }

    // The text from the cursor up to and including the next line end (or to
    // the end of the text).
    std::string_view RestOfLine()
    {
        const char* start = m_pos;
        while (m_pos < m_end && *m_pos != '\n') {
            if (const std::size_t joint = ContinuationAt(m_pos))
                m_pos += joint;
            else
                ++m_pos;
        }
        if (m_pos < m_end)
            ++m_pos;
        return std::string_view(start, static_cast<std::size_t>(m_pos - start));
    }

    // Skips to just after the next line end, continuation or not (comments
    // do not continue: "# C:\models\" is a common last comment line).
    void SkipPhysicalLine()
    {
        while (m_pos < m_end && *m_pos != '\n')
            ++m_pos;
        if (m_pos < m_end)
            ++m_pos;
    }

    // Matches one literal character at the cursor (no whitespace skipped).
    bool Literal(char c)
    {
        if (m_pos < m_end && *m_pos == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // "%d": optional whitespace, optional sign, decimal digits. Values beyond
    // the int range saturate to INT_MIN / INT_MAX, which every index check
    // rejects. On failure the cursor stays after the skipped whitespace.
    bool Int(int& value)
    {
        SkipSpace();
        return IntAtCursor(value);
    }

    // The same without skipping white space first: a number must start right
    // at the cursor (the fields of an OBJ face corner such as "7/2/3").
    bool IntAtCursor(int& value)
    {
        const char* p = m_pos;
        bool negative = false;
        if (p < m_end && (*p == '+' || *p == '-')) {
            negative = (*p == '-');
            ++p;
        }
        if (p >= m_end || *p < '0' || *p > '9')
            return false;
        long long v = 0;
        while (p < m_end && *p >= '0' && *p <= '9') {
            if (v <= LLONG_MAX / 16)
                v = v * 10 + (*p - '0');
            ++p;
        }
        if (negative)
            v = -v;
        value = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
        m_pos = p;
        return true;
    }

    // "%f": optional whitespace, then a decimal floating-point number
    // (nan and inf included). Values beyond the float range become +-inf or 0
    // as the C conversion gives them.
    bool Float(float& value)
    {
        SkipSpace();
        const char* p = m_pos;
        if (p < m_end && *p == '+')
            ++p;  // from_chars takes no plus sign
        if (p < m_end && *p == '+')
            return false;
        auto result = std::from_chars(p, m_end, value);
        if (result.ec == std::errc::result_out_of_range) {
            double wide = 0.0;
            result = std::from_chars(p, m_end, wide);
            if (result.ec == std::errc::result_out_of_range) {
                // Beyond even the double range: decide by the exponent's sign.
                const std::string_view digits(p, static_cast<std::size_t>(result.ptr - p));
                const bool tiny = digits.find("e-") != std::string_view::npos ||
                                  digits.find("E-") != std::string_view::npos;
                const bool negative = !digits.empty() && digits[0] == '-';
                wide = tiny ? 0.0 : std::numeric_limits<double>::infinity();
                if (negative)
                    wide = -wide;
                result.ec = std::errc();
            }
            value = static_cast<float>(wide);
        }
        if (result.ec != std::errc())
            return false;
        m_pos = result.ptr;
        return true;
    }

private:
    // The length of a line continuation (backslash, optional CR, LF; or a
    // backslash ending the text) starting at p; 0 when there is none or
    // joining is off.
    std::size_t ContinuationAt(const char* p) const
    {
        if (!m_joinLines || *p != '\\')
            return 0;
        const char* q = p + 1;
        if (q < m_end && *q == '\r')
            ++q;
        if (q == m_end)
            return static_cast<std::size_t>(q - p);
        return *q == '\n' ? static_cast<std::size_t>(q + 1 - p) : 0;
    }

    const char* m_begin;
    const char* m_pos;
    const char* m_end;
    bool m_joinLines = false;
};

// The first whitespace-separated word of `text` (empty if it has none).
inline std::string_view FirstWordOf(std::string_view text)
{
    TextScanner scanner(text);
    return scanner.Word();
}

}  // namespace IO
