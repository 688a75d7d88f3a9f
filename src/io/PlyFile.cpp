// The PLY header parser and the ASCII and binary body readers.
#include "io/PlyFile.h"

#include "io/FileBuffer.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace IO {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool IsSpace(char c) { return IsBlank(c) || c == '\n'; }

// Only blanks separate words, since each call gets a single header line; CR counts as a blank, so
// "end_header\r" from a CR-LF file still yields "end_header".
std::vector<std::string_view> SplitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseType(std::string_view name, CPlyFile::Type& type)
{
    using T = CPlyFile::Type;
    struct Entry {
        const char* name;
        T type;
    };
    // Both the classic and the sized type names are accepted, matched exactly and with case.
    static const Entry kTypes[] = {
        {"char", T::Int8},      {"int8", T::Int8},       {"uchar", T::UInt8},  {"uint8", T::UInt8},
        {"short", T::Int16},    {"int16", T::Int16},     {"ushort", T::UInt16}, {"uint16", T::UInt16},
        {"int", T::Int32},      {"int32", T::Int32},     {"uint", T::UInt32},  {"uint32", T::UInt32},
        {"float", T::Float32},  {"float32", T::Float32}, {"double", T::Float64}, {"float64", T::Float64},
    };
    for (const Entry& e : kTypes) {
        if (name == e.name) {
            type = e.type;
            return true;
        }
    }
    return false;
}

std::size_t SizeOf(CPlyFile::Type type)
{
    using T = CPlyFile::Type;
    switch (type) {
    case T::Int8: case T::UInt8: return 1;
    case T::Int16: case T::UInt16: return 2;
    case T::Int32: case T::UInt32: case T::Float32: return 4;
    case T::Float64: return 8;
    }
    // Reached only for a value outside the enumerators.
    return 1;
}

// Relies on the __BYTE_ORDER__ macros that GCC and Clang predefine.
constexpr bool kHostIsBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

template <class U>
U LoadUnsigned(const char* p, bool swap)
{
    // memcpy reads from any alignment; the swap reverses the bytes when the file's byte order
    // differs from the host's, and 8-bit types never come here because Decode reads them directly.
    U v;
    std::memcpy(&v, p, sizeof v);
    if (swap) {
        if constexpr (sizeof(U) == 2)
            v = static_cast<U>(__builtin_bswap16(v));
        else if constexpr (sizeof(U) == 4)
            v = static_cast<U>(__builtin_bswap32(v));
        else if constexpr (sizeof(U) == 8)
            v = static_cast<U>(__builtin_bswap64(v));
    }
    return v;
}

// One binary value of `type` at `p` as a double.
double Decode(const char* p, CPlyFile::Type type, bool swap)
{
    using T = CPlyFile::Type;
    switch (type) {
    // The byte is reinterpreted as signed or unsigned, so 0xFF gives -1 as Int8 and 255 as UInt8.
    case T::Int8: return static_cast<std::int8_t>(*p);
    case T::UInt8: return static_cast<std::uint8_t>(*p);
    case T::Int16: return static_cast<std::int16_t>(LoadUnsigned<std::uint16_t>(p, swap));
    case T::UInt16: return LoadUnsigned<std::uint16_t>(p, swap);
    case T::Int32: return static_cast<std::int32_t>(LoadUnsigned<std::uint32_t>(p, swap));
    case T::UInt32: return LoadUnsigned<std::uint32_t>(p, swap);
    case T::Float32: {
        // The raw bits are swapped as an integer first and only then reinterpreted as a float.
        const std::uint32_t bits = LoadUnsigned<std::uint32_t>(p, swap);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    case T::Float64: {
        const std::uint64_t bits = LoadUnsigned<std::uint64_t>(p, swap);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    }
    return 0.0;
}

// Parses a whole ASCII token as a value of `type`, with the type's range.
bool ParseAscii(std::string_view token, CPlyFile::Type type, double& value)
{
    using T = CPlyFile::Type;
    const char* first = token.data();
    const char* last = token.data() + token.size();
    if (type == T::Float32 || type == T::Float64) {
        // from_chars accepts no leading plus sign, so one is skipped before parsing.
        if (first < last && *first == '+')
            ++first;
        std::from_chars_result r;
        if (type == T::Float32) {
            float f = 0.0f;
            r = std::from_chars(first, last, f);
            value = f;
        } else {
            r = std::from_chars(first, last, value);
        }
        // Only a token consumed whole counts. strtod gives ±HUGE_VAL on overflow, which fails the
        // limit test, while an underflowing value is kept; for example, "3.5e38" as Float32 fits a
        // double but exceeds FLT_MAX and is refused.
        if (r.ec == std::errc::result_out_of_range && r.ptr == last) {
            // Beyond the type's range, or below its smallest magnitude: the C
            // conversion gives +-huge or 0; only the latter is a usable value.
            const std::string copy(token);
            value = std::strtod(copy.c_str(), nullptr);
            const double limit = type == T::Float32 ? FLT_MAX : DBL_MAX;
            if (!(std::fabs(value) <= limit))
                return false;
            return true;
        }
        // Any trailing character, as in "1.5x", leaves r.ptr short of last and fails.
        return r.ec == std::errc() && r.ptr == last;
    }
    if (first < last && *first == '+')
        ++first;
    long long v = 0;
    // Integers are parsed as long long and then checked against the declared type, so "-1" fails
    // as uchar, "255" passes and "+5" passes as any type.
    const auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last)
        return false;
    long long lo = 0, hi = 0;
    switch (type) {
    case T::Int8: lo = INT8_MIN; hi = INT8_MAX; break;
    case T::UInt8: lo = 0; hi = UINT8_MAX; break;
    case T::Int16: lo = INT16_MIN; hi = INT16_MAX; break;
    case T::UInt16: lo = 0; hi = UINT16_MAX; break;
    case T::Int32: lo = INT32_MIN; hi = INT32_MAX; break;
    // Only UInt32 reaches the default, because float types returned above.
    default: lo = 0; hi = UINT32_MAX; break;
    }
    if (v < lo || v > hi)
        return false;
    value = static_cast<double>(v);
    return true;
}

// A list length must be a whole, non-negative number that the remaining
// bytes can hold (each entry takes at least one byte in either storage).
bool ValidLength(double value, std::size_t remaining, std::size_t entrySize, long& length)
{
    // The negated comparison also rejects NaN, and a fractional length such as 2.5 is refused.
    if (!(value >= 0.0) || value != std::floor(value))
        return false;
    // For example, with 10 bytes left and 4-byte entries, at most 2 entries fit, so a length of 3
    // is refused; this keeps the later pointer advance inside the buffer.
    if (value > static_cast<double>(remaining / entrySize))
        return false;
    length = static_cast<long>(value);
    return true;
}

}  // namespace

// Every failure path in this class goes through here, so the message is printed once on standard
// error and false is returned.
bool CPlyFile::Fail(const std::string& message)
{
    if (m_path.empty())
        std::fprintf(stderr, "RPly: %s\n", message.c_str());
    else
        std::fprintf(stderr, "RPly: %s in file %s\n", message.c_str(), m_path.c_str());
    return false;
}

// Any earlier file is closed first; m_path stays empty until the whole file is in memory, so an
// open failure prints without the "in file" suffix, the path being in the message already.
bool CPlyFile::Open(const char* path)
{
    Close();
    m_path.clear();
    std::string why;
    if (!ReadWholeFile(path, m_data, &why))
        return Fail(std::string("Unable to open file '") + path + "' (" + why + ")");
    m_path = path;
    return true;
}

// Releases the buffer and forgets the header; m_path and m_storage keep their values until the
// next Open or ReadHeader.
void CPlyFile::Close()
{
    m_data.clear();
    m_data.shrink_to_fit();
    m_pos = 0;
    m_headerRead = false;
    m_elements.clear();
}

bool CPlyFile::ReadHeader()
{
    m_elements.clear();
    m_headerRead = false;
    const std::string_view data(m_data);
    // A file starting "ply\r" without a following LF has CR-only line ends, which the '\n'-based
    // line split below could not handle.
    if (data.substr(0, 4) == "ply\r" && data.substr(0, 5) != "ply\r\n")
        return Fail("Bad file format: CR-only line ends (an old Mac text file); the header needs LF or CR-LF");
    if (data.substr(0, 4) != "ply\n" && data.substr(0, 5) != "ply\r\n")
        return Fail("Bad file format (expected magic number 'ply')");
    // The magic check guarantees a '\n' here, so pos lands on the second line.
    std::size_t pos = data.find('\n') + 1;
    bool haveFormat = false;
    for (;;) {
        if (pos >= data.size())
            return Fail("Unexpected end of file in header (no 'end_header')");
        std::size_t nl = data.find('\n', pos);
        const std::size_t lineEnd = nl == std::string_view::npos ? data.size() : nl;
        const std::string_view line = data.substr(pos, lineEnd - pos);
        // A last line without '\n' moves pos to the end, so the next pass stops with the missing
        // end_header message.
        pos = nl == std::string_view::npos ? data.size() : nl + 1;
        const std::vector<std::string_view> words = SplitWords(line);
        if (words.empty())
            continue;
        const std::string_view key = words[0];
        // Comments and obj_info may appear anywhere, even before the format line.
        if (key == "comment" || key == "obj_info")
            continue;
        if (key == "format") {
            if (haveFormat || words.size() != 3 || words[2] != "1.0")
                return Fail("Invalid 'format' line in header");
            if (words[1] == "ascii")
                m_storage = Storage::Ascii;
            else if (words[1] == "binary_little_endian")
                m_storage = Storage::BinaryLittleEndian;
            else if (words[1] == "binary_big_endian")
                m_storage = Storage::BinaryBigEndian;
            else
                return Fail("Unknown storage mode '" + std::string(words[1]) + "'");
            haveFormat = true;
            continue;
        }
        // element, property and end_header are accepted only after exactly one format line.
        if (!haveFormat)
            return Fail("Header lacks a 'format' line after 'ply'");
        if (key == "element") {
            long count = -1;
            if (words.size() != 3)
                return Fail("Invalid 'element' line in header");
            // The whole word must be a non-negative integer, so "8x" and "-1" are refused.
            const auto r = std::from_chars(words[2].data(), words[2].data() + words[2].size(), count);
            if (r.ec != std::errc() || r.ptr != words[2].data() + words[2].size() || count < 0)
                return Fail("Invalid element count '" + std::string(words[2]) + "'");
            m_elements.push_back({std::string(words[1]), count, {}});
            continue;
        }
        if (key == "property") {
            if (m_elements.empty())
                return Fail("Property defined before any element");
            Property property;
            // A five-word line must be a list; any other word count except three fails, including
            // a five-word line whose second word is not "list".
            if (words.size() == 5 && words[1] == "list") {
                property.isList = true;
                if (!ParseType(words[2], property.lengthType) || !ParseType(words[3], property.type))
                    return Fail("Invalid list property types in header");
                property.name = std::string(words[4]);
            } else if (words.size() == 3) {
                if (!ParseType(words[1], property.type))
                    return Fail("Invalid property type '" + std::string(words[1]) + "'");
                property.name = std::string(words[2]);
            } else {
                return Fail("Invalid 'property' line in header");
            }
            m_elements.back().properties.push_back(std::move(property));
            continue;
        }
        if (key == "end_header")
            break;
        return Fail("Invalid header keyword '" + std::string(key) + "'");
    }
    // The body starts at the line after end_header, or at the end of data when none follows.
    m_pos = pos;

    // The announced data must fit in the bytes that follow the header: each
    // binary instance needs its fixed scalars and list lengths, each ASCII
    // value at least one character and one separator.
    const long double available = static_cast<long double>(m_data.size() - m_pos) + 1.0L;
    // long double keeps count * size from overflowing. The +1 on available allows the last ASCII
    // value to lack its separator; for example, 10 ASCII instances of 3 properties need 60 bytes,
    // and a 59-byte body is still accepted.
    long double needed = 0.0L;
    for (const Element& e : m_elements) {
        long double perInstance = 0.0L;
        for (const Property& p : e.properties) {
            if (m_storage == Storage::Ascii)
                perInstance += 2.0L;
            else
                perInstance += static_cast<long double>(SizeOf(p.isList ? p.lengthType : p.type));
        }
        // A list counts only its length field here, because entries may number zero.
        needed += perInstance * static_cast<long double>(e.count);
    }
    if (needed > available)
        return Fail("Header announces more data than the file holds (truncated or corrupt file)");
    m_headerRead = true;
    return true;
}

// Binds the callback to the property of the first element of that name and returns that element's
// count; 0 comes back when either name is absent, which is also the count of an element declared
// empty.
long CPlyFile::SetReadCallback(std::string_view element, std::string_view property, PlyReadCallback callback,
                               void* pdata, long idata)
{
    for (Element& e : m_elements) {
        if (e.name != element)
            continue;
        for (Property& p : e.properties) {
            if (p.name != property)
                continue;
            p.callback = callback;
            p.pdata = pdata;
            p.idata = idata;
            return e.count;
        }
        return 0;
    }
    return 0;
}

bool CPlyFile::Read()
{
    if (!m_headerRead)
        return Fail("Header not read");
    for (const Element& e : m_elements) {
        // An element without properties takes no bytes or tokens in the body, so skipping it keeps
        // m_pos aligned.
        if (e.properties.empty())
            continue;  // nothing to read or report for such instances
        // Elements are read in header order, each one starting at the m_pos left by the previous
        // one.
        const bool ok = m_storage == Storage::Ascii ? ReadAsciiElement(e) : ReadBinaryElement(e);
        if (!ok)
            return false;
    }
    return true;
}

bool CPlyFile::ReadBinaryElement(const Element& element)
{
    // For example, a little-endian file on a little-endian host needs no swap.
    const bool swap = (m_storage == Storage::BinaryBigEndian) != kHostIsBigEndian;
    const char* p = m_data.data() + m_pos;
    const char* const end = m_data.data() + m_data.size();
    CPlyArgument arg;
    for (long i = 0; i < element.count; ++i) {
        arg.m_instance = i;
        for (const Property& prop : element.properties) {
            // remaining is recomputed per property because p moves forward after each one.
            const std::size_t remaining = static_cast<std::size_t>(end - p);
            if (!prop.isList) {
                const std::size_t size = SizeOf(prop.type);
                if (remaining < size)
                    return Fail("Unexpected end of file reading '" + element.name + "." + prop.name + "'");
                if (prop.callback) {
                    arg.m_pdata = prop.pdata;
                    arg.m_idata = prop.idata;
                    arg.m_length = 1;
                    arg.m_valueIndex = 0;
                    arg.m_value = Decode(p, prop.type, swap);
                    if (!prop.callback(arg))
                        return Fail("Aborted by the reader");
                }
                p += size;
                continue;
            }
            const std::size_t lengthSize = SizeOf(prop.lengthType);
            if (remaining < lengthSize)
                return Fail("Unexpected end of file reading '" + element.name + "." + prop.name + "'");
            const double lengthValue = Decode(p, prop.lengthType, swap);
            p += lengthSize;
            const std::size_t entrySize = SizeOf(prop.type);
            long length = 0;
            // After this check, length * entrySize bytes are known to follow the length field.
            if (!ValidLength(lengthValue, remaining - lengthSize, entrySize, length))
                return Fail("Invalid or truncated list '" + element.name + "." + prop.name + "'");
            if (prop.callback) {
                arg.m_pdata = prop.pdata;
                arg.m_idata = prop.idata;
                arg.m_length = length;
                // The callback first sees the list length with value index -1, then each entry
                // with its index from 0.
                arg.m_valueIndex = -1;
                arg.m_value = lengthValue;
                if (!prop.callback(arg))
                    return Fail("Aborted by the reader");
                for (long j = 0; j < length; ++j) {
                    arg.m_valueIndex = j;
                    arg.m_value = Decode(p + static_cast<std::size_t>(j) * entrySize, prop.type, swap);
                    if (!prop.callback(arg))
                        return Fail("Aborted by the reader");
                }
            }
            // Entries are skipped without decoding when no callback is set.
            p += static_cast<std::size_t>(length) * entrySize;
        }
    }
    // m_pos advances only when the whole element was read.
    m_pos = static_cast<std::size_t>(p - m_data.data());
    return true;
}

bool CPlyFile::NextAsciiValue(Type type, double& value, const Element& element, const Property& property)
{
    const std::size_t size = m_data.size();
    // Any whitespace, newlines included, separates ASCII values, so the body's line structure is
    // not checked.
    while (m_pos < size && IsSpace(m_data[m_pos]))
        ++m_pos;
    const std::size_t start = m_pos;
    while (m_pos < size && !IsSpace(m_data[m_pos]))
        ++m_pos;
    // An empty token can occur only at the end of the data.
    if (m_pos == start)
        return Fail("Unexpected end of file reading '" + element.name + "." + property.name + "'");
    if (!ParseAscii(std::string_view(m_data).substr(start, m_pos - start), type, value))
        return Fail("Error reading '" + element.name + "." + property.name + "': '" +
                    m_data.substr(start, std::min<std::size_t>(m_pos - start, 64)) + "'");
    return true;
}

bool CPlyFile::ReadAsciiElement(const Element& element)
{
    CPlyArgument arg;
    double value = 0.0;
    for (long i = 0; i < element.count; ++i) {
        arg.m_instance = i;
        for (const Property& prop : element.properties) {
            arg.m_pdata = prop.pdata;
            arg.m_idata = prop.idata;
            if (!prop.isList) {
                if (!NextAsciiValue(prop.type, value, element, prop))
                    return false;
                if (prop.callback) {
                    arg.m_length = 1;
                    arg.m_valueIndex = 0;
                    arg.m_value = value;
                    if (!prop.callback(arg))
                        return Fail("Aborted by the reader");
                }
                continue;
            }
            if (!NextAsciiValue(prop.lengthType, value, element, prop))
                return false;
            long length = 0;
            // Each remaining entry needs at least one character, so a length beyond the bytes left
            // is refused before any entry is parsed.
            if (!ValidLength(value, m_data.size() - m_pos, 1, length))
                return Fail("Invalid or truncated list '" + element.name + "." + prop.name + "'");
            if (prop.callback) {
                arg.m_length = length;
                arg.m_valueIndex = -1;
                arg.m_value = value;
                if (!prop.callback(arg))
                    return Fail("Aborted by the reader");
            }
            // Unlike the binary reader, entries are parsed even without a callback, because tokens
            // must be consumed to reach the next value.
            for (long j = 0; j < length; ++j) {
                if (!NextAsciiValue(prop.type, value, element, prop))
                    return false;
                if (prop.callback) {
                    arg.m_valueIndex = j;
                    arg.m_value = value;
                    if (!prop.callback(arg))
                        return Fail("Aborted by the reader");
                }
            }
        }
    }
    return true;
}

}  // namespace IO
