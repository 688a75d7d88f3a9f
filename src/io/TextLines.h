#pragma once
// Fast line-oriented text reading for the model readers: the whole file is
// read at once, then served as lines with the classic fgets rule (a line is
// cut into pieces of at most kMaxPieceLength characters, each counted and
// handled as a line of its own), and numbers are scanned in place with the
// rules of sscanf's %d / %f and of atoi, independent of the process locale.

#include <cstddef>
#include <memory>
#include <string>

namespace IO {

class CTextLines {
public:
    // Longest piece handed out as one line (fgets into a 1023-byte buffer).
    static constexpr std::size_t kMaxPieceLength = 1022;

    // Reads the whole file. Returns false when it cannot be opened or read;
    // `openFailed` tells which and Failure() gives the reason. Only regular
    // files are read (a device or a pipe may never end). A file whose only
    // line ends are CR has them read as line ends.
    bool Load(const char* path, bool& openFailed);
    const std::string& Failure() const { return m_failure; }

    // The next line (piece) in [begin, end): its line end included, cut at
    // the first NUL as a C string would be. Returns false at end of file.
    bool Next(const char*& begin, const char*& end);

    // Number of the line the piece last returned belongs to, counting from
    // 1: the pieces of a line longer than kMaxPieceLength share its number.
    int LineNumber() const { return m_lineNumber; }
    std::size_t Size() const { return m_size; }

private:
    std::unique_ptr<char[]> m_text;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    int m_lineNumber = 0;
    bool m_atLineStart = true;  // the next piece begins a new line
    bool m_hasNul = false;      // only then do lines need cutting at a NUL
    std::string m_failure;
};

// White space as isspace in the C locale.
inline bool IsSpaceChar(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

inline const char* SkipSpace(const char* p, const char* end)
{
    while (p < end && IsSpaceChar(*p))
        ++p;
    return p;
}

// True when [begin, end) contains `word`.
bool ContainsWord(const char* begin, const char* end, const char* word);

// Like one %d of sscanf: skips white space, reads an optional sign and at
// least one digit. Returns false (p unchanged) when no integer starts there
// or it does not fit in an int.
bool ScanInt(const char*& p, const char* end, int& value);

// Like one %f of sscanf: skips white space, reads a decimal or hexadecimal
// float, inf or nan. Returns false (p unchanged) when no number starts there.
bool ScanFloat(const char*& p, const char* end, float& value);

// atoi on the token [begin, end): leading white space, optional sign,
// digits up to the first other character; 0 when there are none. Values
// beyond the int range saturate.
int TokenToInt(const char* begin, const char* end);

// The atoi rule after its white space: optional sign and digits from p on,
// leaving p after the last digit read.
inline int ScanAtoi(const char*& p, const char* end)
{
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // 2^31 fits, so INT_MIN is exact; anything larger saturates.
    constexpr long long kLimit = 2147483648LL;
    long long magnitude = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        if (magnitude <= kLimit)
            magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > kLimit)
        magnitude = kLimit;
    const long long value = negative ? -magnitude : magnitude;
    return value > 2147483647LL ? 2147483647 : static_cast<int>(value);
}

}  // namespace IO
