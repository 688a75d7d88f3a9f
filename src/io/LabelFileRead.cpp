#include "io/LabelFileRead.h"

#include "io/BoundedRead.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace LabelFile {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal number as a file of numbers holds it: optional sign, digits
// with at most one point, an optional exponent. No hexadecimal, inf or nan.
bool isDecimalNumber(const std::string& token, bool& integer)
{
    std::size_t i = 0;
    const std::size_t n = token.size();
    if (i < n && (token[i] == '+' || token[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < n && isDigit(token[i]))
        ++i, ++digits;
    integer = i == n && digits > 0;
    if (i < n && token[i] == '.') {
        ++i;
        while (i < n && isDigit(token[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < n && (token[i] == '+' || token[i] == '-'))
            ++i;
        if (i == n || !isDigit(token[i]))
            return false;
        while (i < n && isDigit(token[i]))
            ++i;
    }
    return i == n;
}

// Parses one whole token in `form`. Returns "" with `value` set, or what is
// wrong with the token.
const char* parseToken(const std::string& token, NumberForm form, int& value)
{
    bool integer = false;
    if (token.find('\0') != std::string::npos || !isDecimalNumber(token, integer))
        return "is not a number";
    // from_chars takes no plus sign and ignores the process's locale.
    const char* begin = token.data() + (token[0] == '+' ? 1 : 0);
    const char* end = token.data() + token.size();
    if (form == NumberForm::Integer) {
        if (!integer)
            return "is not an integer";
        int v = 0;
        if (std::from_chars(begin, end, v).ec != std::errc())
            return "is out of range";
        value = v;
        return "";
    }
    float v = 0.0f;
    if (std::from_chars(begin, end, v).ec != std::errc() || !std::isfinite(v) || v <= -2147483648.0f ||
        v >= 2147483648.0f)
        return "is out of range";
    value = static_cast<int>(v);
    return "";
}

}  // namespace

bool ReadValues(const std::string& path, NumberForm form, std::size_t maxValues, Values& out, std::string& why)
{
    out = Values();
    std::string text;
    if (!IO::ReadFileBounded(path, IO::ByteLimitForValues(maxValues), text, why))
        return false;
    // Old Mac files end their lines with CR alone: count those as line ends
    // too, so that line numbers stay true.
    const bool crOnly = text.find('\n') == std::string::npos && text.find('\r') != std::string::npos;
    const char lineEnd = crOnly ? '\r' : '\n';
    int line = 1;
    std::size_t p = 0;
    const std::size_t n = text.size();
    std::string token;
    while (true) {
        while (p < n && isSpace(text[p])) {
            if (text[p] == lineEnd)
                ++line;
            ++p;
        }
        if (p >= n)
            return true;
        const std::size_t begin = p;
        while (p < n && !isSpace(text[p]))
            ++p;
        token.assign(text, begin, p - begin);
        int value = 0;
        const char* problem = parseToken(token, form, value);
        if (*problem == '\0') {
            out.values.push_back(value);
            out.lines.push_back(line);
        } else {
            out.stopLine = line;
            out.stopWhy = problem;
            out.stopToken = token.size() > 40 ? token.substr(0, 40) + "..." : token;
            for (char& c : out.stopToken)
                if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) == 127)
                    c = '?';
            return true;
        }
    }
}

std::string StopReason(const Values& read)
{
    if (read.stopLine == 0)
        return std::string();
    return "line " + std::to_string(read.stopLine) + ": \"" + read.stopToken + "\" " + read.stopWhy;
}

}  // namespace LabelFile
