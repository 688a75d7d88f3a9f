#include "io/LabelFileRead.h"

#include "io/BoundedRead.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace LabelFile {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Parses one token (NUL-terminated copy) in `form`; false when it does not
// start with such a number in int range. `whole` tells whether the number
// took the whole token.
bool parseToken(const std::string& token, NumberForm form, int& value, bool& whole)
{
    const char* start = token.c_str();
    char* stop = nullptr;
    if (form == NumberForm::Integer) {
        errno = 0;
        const long v = std::strtol(start, &stop, 10);
        if (stop == start || errno == ERANGE || v < INT_MIN || v > INT_MAX)
            return false;
        value = static_cast<int>(v);
    } else {
        const float v = std::strtof(start, &stop);
        if (stop == start || !std::isfinite(v) || v <= -2147483648.0f || v >= 2147483648.0f)
            return false;
        value = static_cast<int>(v);
    }
    whole = *stop == '\0';
    return true;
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
        bool whole = false;
        // A NUL inside the token ends the C string early: never a whole number.
        const bool parsed = token.find('\0') == std::string::npos && parseToken(token, form, value, whole);
        if (parsed) {
            out.values.push_back(value);
            out.lines.push_back(line);
        }
        if (!parsed || !whole) {
            out.stopLine = line;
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
    return "line " + std::to_string(read.stopLine) + ": \"" + read.stopToken + "\" is not a number";
}

}  // namespace LabelFile
