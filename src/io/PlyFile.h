#pragma once
// IO::CPlyFile: a small PLY reader in the callback style. The caller opens a
// file, reads its header, registers one callback per (element, property) it
// wants and reads the body; every other element and property is skipped.
// Bodies may be ASCII or binary little/big endian; every scalar type of the
// format (char ... double and the int8 ... float64 names) is read, and list
// lengths may have any of these types. Problems are reported as
// "RPly: <what>" on standard error and make the step return false.
//
// Element counts and list lengths are checked against the bytes the file
// actually holds, so a malicious header cannot make a reader allocate or loop
// beyond the size of its file.

#include <string>
#include <string_view>
#include <vector>

namespace IO {

class CPlyArgument;

// A read callback: returns non-zero to go on, 0 to stop reading.
using PlyReadCallback = int (*)(const CPlyArgument& argument);

// What a callback sees for one value.
class CPlyArgument {
public:
    void* UserData() const { return m_pdata; }  // the pointer registered
    long UserIndex() const { return m_idata; }  // the number registered
    double Value() const { return m_value; }
    // Index of the current list entry, -1 while the value is the list length;
    // 0 for a scalar property.
    long ValueIndex() const { return m_valueIndex; }
    long Length() const { return m_length; }      // list length (1 for scalars)
    long Instance() const { return m_instance; }  // index of the element instance

private:
    friend class CPlyFile;
    void* m_pdata = nullptr;
    long m_idata = 0;
    double m_value = 0.0;
    long m_valueIndex = 0;
    long m_length = 1;
    long m_instance = 0;
};

class CPlyFile {
public:
    enum class Type { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };
    enum class Storage { Ascii, BinaryLittleEndian, BinaryBigEndian };

    struct Property {
        std::string name;
        bool isList = false;
        Type type = Type::Float32;        // scalar type, or the type of list entries
        Type lengthType = Type::UInt8;    // lists only
        PlyReadCallback callback = nullptr;
        void* pdata = nullptr;
        long idata = 0;
    };
    struct Element {
        std::string name;
        long count = 0;
        std::vector<Property> properties;
    };

    CPlyFile() = default;
    CPlyFile(const CPlyFile&) = delete;
    CPlyFile& operator=(const CPlyFile&) = delete;

    // Reads the whole file into memory. False when it cannot be opened or is
    // not a regular file.
    bool Open(const char* path);
    // Parses the header. False when the file is not PLY or the header is
    // malformed or announces more data than the file holds.
    bool ReadHeader();
    // Registers `callback` for element.property. Returns the element's
    // instance count, or 0 when the file has no such element or property.
    long SetReadCallback(std::string_view element, std::string_view property, PlyReadCallback callback,
                         void* pdata, long idata);
    // Reads the body, calling the registered callbacks in file order. False
    // on malformed or truncated data, or when a callback returns 0.
    bool Read();
    // Releases the file's contents (also done by the destructor).
    void Close();

    const std::vector<Element>& Elements() const { return m_elements; }
    Storage GetStorage() const { return m_storage; }

private:
    bool Fail(const std::string& message);
    bool ReadAsciiElement(const Element& element);
    bool ReadBinaryElement(const Element& element);
    bool NextAsciiValue(Type type, double& value, const Element& element, const Property& property);

    std::string m_data;
    std::string m_path;     // named in every message
    std::size_t m_pos = 0;  // read position in m_data
    bool m_headerRead = false;
    Storage m_storage = Storage::Ascii;
    std::vector<Element> m_elements;
};

}  // namespace IO
