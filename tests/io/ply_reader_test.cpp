// The PLY reader: storage modes, scalar and list types, property order,
// skipped elements, the face-list name, and malformed or lying files.
#include "io/AccessPly.h"
#include "io/PlyFile.h"

#include "ReaderTestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using readertest::DataFile;
using readertest::ScratchDir;

namespace {

// Counts are compared with ASSERT so that, on a mismatch, the helper returns before either loop
// indexes past the shorter container. The test itself goes on running. Positions are compared with
// exact float equality, so the three storages must decode to the very same values.
void ExpectSameContainers(const IO::CMeshData& a, const IO::CMeshData& b)
{
    ASSERT_EQ(a.m_nVertices, b.m_nVertices);
    ASSERT_EQ(a.m_nTriangles, b.m_nTriangles);
    for (int i = 0; i < a.m_nVertices; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(a.m_vertices[i].m_position[k], b.m_vertices[i].m_position[k]) << i << "," << k;
    for (int j = 0; j < a.m_nTriangles; ++j)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(a.m_triangles[j].m_vIdx[k], b.m_triangles[j].m_vIdx[k]);
}

// The three files hold one mesh in ASCII, little-endian and big-endian storage. Vertex 5's z of
// 0.25 checks that real values were read, rather than three containers that merely agree.
TEST(PlyReader, AsciiAndBothBinaryStoragesGiveIdenticalContainers)
{
    IO::CAccessPly ascii, little, big;
    ASSERT_TRUE(ascii.ReadMesh(DataFile("ply/quads_ascii.ply").c_str()));
    ASSERT_TRUE(little.ReadMesh(DataFile("ply/quads_binary_le.ply").c_str()));
    ASSERT_TRUE(big.ReadMesh(DataFile("ply/quads_binary_be.ply").c_str()));
    ExpectSameContainers(ascii.m_meshData, little.m_meshData);
    ExpectSameContainers(ascii.m_meshData, big.m_meshData);
    EXPECT_EQ(ascii.m_meshData.m_nVertices, 6);
    EXPECT_FLOAT_EQ(ascii.m_meshData.m_vertices[5].m_position.z, 0.25f);
}

// A quad mesh keeps its whole surface: each quad is the fan of two
// triangles, and the console says how many polygons were split.
TEST(PlyReader, QuadsSplitIntoFans)
{
    // The path is kept in a variable because the expected console line quotes it.
    const std::string path = DataFile("ply/quads_binary_le.ply");
    IO::CAccessPly reader;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(reader.ReadMesh(path.c_str()));
    // There are two quads, so the count is 2. Triangles in the file would not be counted.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "2 polygons split into triangles in file " + path + "\n");
    const IO::CMeshData& d = reader.m_meshData;
    ASSERT_EQ(d.m_nTriangles, 4);
    // A fan keeps the first corner: quad (a,b,c,d) becomes (a,b,c) and (a,c,d). For example, the
    // second quad 1 4 5 2 gives {1,4,5} and {1,5,2}, so two quads give four triangles in file
    // order.
    const std::vector<std::vector<int>> expected{{0, 1, 2}, {0, 2, 3}, {1, 4, 5}, {1, 5, 2}};
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ((std::vector<int>(d.m_triangles[t].m_vIdx, d.m_triangles[t].m_vIdx + 3)), expected[t]) << t;
}

// The same file has faces, but ReadPoints leaves the triangle count at zero.
TEST(PlyReader, ReadPointsTakesVerticesOnly)
{
    IO::CAccessPly reader;
    ASSERT_TRUE(reader.ReadPoints(DataFile("ply/quads_ascii.ply").c_str()));
    EXPECT_EQ(reader.m_meshData.m_nVertices, 6);
    EXPECT_EQ(reader.m_meshData.m_nTriangles, 0);
}

// --- binary files of every scalar type ---------------------------------

template <class T>
void Append(std::string& bytes, T value, bool bigEndian)
{
    // The value's bytes are taken in host order and reversed only for big-endian output. A
    // one-byte type has sizeof(T)/2 equal to 0, so nothing is swapped.
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    if (bigEndian)
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(raw[i], raw[sizeof(T) - 1 - i]);
    bytes.append(raw, sizeof(T));
}

// Each PLY type name and its sized alias map to one C++ type, and any unmatched name (double,
// float64) falls through to double. The cast truncates, but every value written here is a small
// whole number.
void AppendAs(std::string& bytes, const std::string& type, double v, bool big)
{
    if (type == "char" || type == "int8") Append<std::int8_t>(bytes, static_cast<std::int8_t>(v), big);
    else if (type == "uchar" || type == "uint8") Append<std::uint8_t>(bytes, static_cast<std::uint8_t>(v), big);
    else if (type == "short" || type == "int16") Append<std::int16_t>(bytes, static_cast<std::int16_t>(v), big);
    else if (type == "ushort" || type == "uint16") Append<std::uint16_t>(bytes, static_cast<std::uint16_t>(v), big);
    else if (type == "int" || type == "int32") Append<std::int32_t>(bytes, static_cast<std::int32_t>(v), big);
    else if (type == "uint" || type == "uint32") Append<std::uint32_t>(bytes, static_cast<std::uint32_t>(v), big);
    else if (type == "float" || type == "float32") Append<float>(bytes, static_cast<float>(v), big);
    else Append<double>(bytes, v, big);
}

// The three type slots of one case: the x/y/z property type, the face list's count type and its
// index type.
struct TypeCase {
    const char* coordType;
    const char* countType;
    const char* indexType;
};

class PlyTypes : public ::testing::TestWithParam<TypeCase> {};

// One mesh of four vertices and two triangles is written in each storage with the chosen types,
// then read back. The ASCII result is the reference the two binary ones must equal.
TEST_P(PlyTypes, EveryScalarAndListTypeReadsInAllStorages)
{
    const TypeCase& c = GetParam();
    // Values every coordinate type can hold (unsigned ones included).
    const double coords[4][3] = {{0, 0, 0}, {100, 0, 1}, {0, 100, 2}, {3, 7, 120}};
    // Each face has three indices, so every face record is written with a list count of 3.
    const int faces[2][3] = {{0, 1, 2}, {1, 3, 2}};
    // The header leaves out "ply" and the format line, which are prepended per storage when the
    // file is written.
    std::string header = std::string("element vertex 4\nproperty ") + c.coordType + " x\nproperty " + c.coordType +
                         " y\nproperty " + c.coordType + " z\nelement face 2\nproperty list " + c.countType + " " +
                         c.indexType + " vertex_indices\nend_header\n";
    ScratchDir dir;
    std::vector<IO::CMeshData> results;
    for (const char* storage : {"ascii", "binary_little_endian", "binary_big_endian"}) {
        // Only big-endian output is byte-swapped. Little-endian output is written in host byte
        // order.
        const bool big = std::string(storage) == "binary_big_endian";
        std::string body;
        for (const auto& v : coords) {
            for (double x : v) {
                // ASCII writes every coordinate as an integer, even for float and double types, so
                // the text parses under integer types too.
                if (std::string(storage) == "ascii")
                    body += std::to_string(static_cast<int>(x)) + " ";
                else
                    AppendAs(body, c.coordType, x, big);
            }
            if (std::string(storage) == "ascii")
                body += "\n";
        }
        // In binary storage the count 3 is itself written in the count type, for example as a
        // 4-byte float for float counts, and each index is written in the index type.
        for (const auto& f : faces) {
            if (std::string(storage) == "ascii") {
                body += "3 " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]) + "\n";
            } else {
                AppendAs(body, c.countType, 3, big);
                for (int i : f)
                    AppendAs(body, c.indexType, i, big);
            }
        }
        const std::string path =
            dir.Write(std::string(storage) + ".ply", "ply\nformat " + std::string(storage) + " 1.0\n" + header + body);
        IO::CAccessPly reader;
        ASSERT_TRUE(reader.ReadMesh(path.c_str())) << storage;
        // The mesh data is copied out because each reader ends with its loop iteration.
        results.push_back(reader.m_meshData);
    }
    // results[0] comes from the ASCII file.
    const IO::CMeshData& d = results[0];
    ASSERT_EQ(d.m_nVertices, 4);
    ASSERT_EQ(d.m_nTriangles, 2);
    EXPECT_EQ(d.m_vertices[3].m_position.z, 120.0f);
    EXPECT_EQ(d.m_vertices[1].m_position.x, 100.0f);
    EXPECT_EQ(d.m_triangles[1].m_vIdx[1], 3);
    ExpectSameContainers(results[0], results[1]);
    ExpectSameContainers(results[0], results[2]);
}

// Every PLY type name, old style and sized, appears at least once as a coordinate type. Counts and
// indices also take unsigned, signed one-byte and floating types.
INSTANTIATE_TEST_SUITE_P(Types, PlyTypes,
                         ::testing::Values(TypeCase{"char", "uchar", "int"}, TypeCase{"int8", "uint8", "int32"},
                                           TypeCase{"uchar", "char", "uint"}, TypeCase{"short", "short", "short"},
                                           TypeCase{"int16", "int16", "uint16"}, TypeCase{"ushort", "ushort", "ushort"},
                                           TypeCase{"int", "int", "uchar"}, TypeCase{"uint32", "uint32", "int8"},
                                           TypeCase{"float", "uchar", "int"}, TypeCase{"float32", "float", "float"},
                                           TypeCase{"double", "double", "double"},
                                           TypeCase{"float64", "float64", "uint32"}));

// --- header variations --------------------------------------------------

std::string AsciiPly(const std::string& header, const std::string& body)
{
    // The header text must end in a newline, since "end_header" is appended straight after it.
    return "ply\nformat ascii 1.0\n" + header + "end_header\n" + body;
}

// The properties run z, nx, y, x. The row "6 9 5 4" therefore gives z=6, ignores nx=9, and gives
// y=5 and x=4, so the point is (4,5,6).
TEST(PlyReader, CoordinatesAreMatchedByNameWhateverTheirOrder)
{
    ScratchDir dir;
    const std::string path = dir.Write(
        "zyx.ply", AsciiPly("element vertex 2\nproperty float z\nproperty float nx\nproperty float y\n"
                            "property float x\n",
                            "3 9 2 1\n6 9 5 4\n"));
    IO::CAccessPly reader;
    ASSERT_TRUE(reader.ReadPoints(path.c_str()));
    ASSERT_EQ(reader.m_meshData.m_nVertices, 2);
    const Vector3& p = reader.m_meshData.m_vertices[1].m_position;
    EXPECT_EQ(p.x, 4.0f);
    EXPECT_EQ(p.y, 5.0f);
    EXPECT_EQ(p.z, 6.0f);
}

// Tracing the body: the camera row "2 0.5 0.25" is a two-entry list. Vertex rows run x, tags list,
// y, z, red, so "0 2 7 8 0 0 9" is (0,0,0) with two tags. The face row "5 3 0 1 2 0.5" is flags 5,
// the list 0 1 2 and quality 0.5. The edge row "0 1" is skipped.
TEST(PlyReader, UnknownElementsAndPropertiesAreSkipped)
{
    ScratchDir dir;
    const std::string path = dir.Write(
        "extra.ply",
        AsciiPly("comment made by hand\nobj_info nothing\nelement camera 1\nproperty list uchar float view\n"
                 "element vertex 3\nproperty float x\nproperty list uchar int tags\nproperty float y\n"
                 "property float z\nproperty uchar red\nelement face 1\nproperty uchar flags\n"
                 "property list uchar int vertex_indices\nproperty float quality\nelement edge 1\n"
                 "property int vertex1\nproperty int vertex2\n",
                 "2 0.5 0.25\n0 2 7 8 0 0 9\n1 0 1 0 9\n0 0 1 1 9\n5 3 0 1 2 0.5\n0 1\n"));
    IO::CAccessPly reader;
    ASSERT_TRUE(reader.ReadMesh(path.c_str()));
    const IO::CMeshData& d = reader.m_meshData;
    ASSERT_EQ(d.m_nVertices, 3);
    // Vertex 0's y must be 0, not a tag value, which shows the skipped list consumed exactly its
    // two entries.
    EXPECT_EQ(d.m_vertices[0].m_position.y, 0.0f);
    EXPECT_EQ(d.m_vertices[1].m_position.x, 1.0f);
    EXPECT_EQ(d.m_vertices[2].m_position.z, 1.0f);
    ASSERT_EQ(d.m_nTriangles, 1);
    EXPECT_EQ(d.m_triangles[0].m_vIdx[2], 2);
}

// "vertex_index" is read like "vertex_indices" (a common exporter's name);
// any other name gives no triangles.
TEST(PlyReader, FaceListNames)
{
    ScratchDir dir;
    // Both passes write the same file name, so each pass overwrites the previous file.
    for (const std::string name : {"vertex_index", "corners"}) {
        SCOPED_TRACE(name);
        const std::string path =
            dir.Write("vi.ply", AsciiPly("element vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                                         "element face 1\nproperty list uchar int " + name + "\n",
                                         "0 0 0\n1 0 0\n0 1 0\n3 0 2 1\n"));
        IO::CAccessPly reader;
        ASSERT_TRUE(reader.ReadMesh(path.c_str()));
        EXPECT_EQ(reader.m_meshData.m_nVertices, 3);
        // A face list under another name is not an error: the file still reads and keeps its
        // vertices.
        ASSERT_EQ(reader.m_meshData.m_nTriangles, name == "corners" ? 0 : 1);
        if (name != "corners")
            EXPECT_EQ(reader.m_meshData.m_triangles[0].m_vIdx[1], 2);
    }
}

// The name becomes the generated test's suffix. stderrPart is a substring the captured error
// output must contain.
struct PlyBadCase {
    const char* name;
    std::string contents;
    const char* stderrPart;
};

class PlyBadInput : public ::testing::TestWithParam<PlyBadCase> {};

// Every case must fail, print the expected text on stderr and leave no vertices, even where all
// vertices were read before the faulty face.
TEST_P(PlyBadInput, FailsWithAMessage)
{
    const PlyBadCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.Write("bad.ply", c.contents);
    IO::CAccessPly reader;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(reader.ReadMesh(path.c_str()));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.stderrPart), std::string::npos) << err;
    EXPECT_EQ(reader.m_meshData.m_nVertices, 0);
    EXPECT_TRUE(reader.m_meshData.m_vertices.empty());
}

// The header has no end_header line: AsciiPly adds it, and the binary cases append it themselves.
const std::string kTriangleHeader =
    "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
    "element face 1\nproperty list uchar int vertex_indices\n";

// Most cases only need the library's "RPly: " prefix. HugeCount claims 4e12 vertices of 12 bytes
// each against a 12-byte body. TruncatedBinary gives 36 zero bytes (3 vertices of 3 floats), then
// a count of 3 and only one 4-byte index. HugeListLength's count is 0x7fffffff. The index cases
// use 3 or -1 against vertices 0..2, or 1e300 as a double. The lambda names each instance after
// its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlyBadInput,
    ::testing::Values(
        PlyBadCase{"NotPly", "OFF\n3 1 0\n", "RPly: "},
        PlyBadCase{"NoFormat", "ply\nelement vertex 1\nproperty float x\nend_header\n1\n", "RPly: "},
        PlyBadCase{"UnknownStorage", "ply\nformat binary_middle_endian 1.0\nend_header\n", "RPly: "},
        PlyBadCase{"UnknownType", "ply\nformat ascii 1.0\nelement vertex 1\nproperty real x\nend_header\n1\n",
                   "RPly: "},
        PlyBadCase{"NoEndHeader", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n", "RPly: "},
        PlyBadCase{"HugeCount",
                   "ply\nformat binary_little_endian 1.0\nelement vertex 4000000000000\nproperty float x\n"
                   "property float y\nproperty float z\nend_header\n0123456789ab",
                   "more data than the file holds"},
        PlyBadCase{"NegativeCount", "ply\nformat ascii 1.0\nelement vertex -3\nproperty float x\nend_header\n",
                   "RPly: "},
        PlyBadCase{"TruncatedAscii", AsciiPly(kTriangleHeader, "0 0 0\n1 0 0\n0 1 0\n3 0 1\n"), "RPly: "},
        PlyBadCase{"TruncatedBinary",
                   "ply\nformat binary_little_endian 1.0\n" + kTriangleHeader +
                       "end_header\n" + std::string(36, '\0') + std::string("\x03\x00\x00\x00\x00", 5),
                   "RPly: "},
        PlyBadCase{"HugeListLength",
                   "ply\nformat binary_little_endian 1.0\nelement face 1\nproperty list uint int vertex_indices\n"
                   "end_header\n" + std::string("\xff\xff\xff\x7f", 4) + std::string(12, '\0'),
                   "RPly: "},
        PlyBadCase{"NegativeListLength", AsciiPly(kTriangleHeader, "0 0 0\n1 0 0\n0 1 0\n-3 0 1 2\n"), "RPly: "},
        PlyBadCase{"FractionalListLength",
                   AsciiPly("element vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                            "element face 1\nproperty list float int vertex_indices\n",
                            "0 0 0\n1 0 0\n0 1 0\n2.5 0 1 2\n"),
                   "RPly: "},
        PlyBadCase{"ValueOutOfTypeRange",
                   AsciiPly("element vertex 1\nproperty uchar x\nproperty float y\nproperty float z\n", "300 0 0\n"),
                   "RPly: "},
        PlyBadCase{"GarbageNumber", AsciiPly(kTriangleHeader, "0 0 0\n1 zero 0\n0 1 0\n3 0 1 2\n"), "RPly: "},
        PlyBadCase{"IndexOutOfRange", AsciiPly(kTriangleHeader, "0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n"),
                   "outside 0..2 in file"},
        PlyBadCase{"NegativeIndex", AsciiPly(kTriangleHeader, "0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n"), "outside 0..2"},
        PlyBadCase{"HugeIndex",
                   AsciiPly("element vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                            "element face 1\nproperty list uchar double vertex_indices\n",
                            "0 0 0\n1 0 0\n0 1 0\n3 0 1 1e300\n"),
                   "outside 0..2"},
        PlyBadCase{"TwoCornerFace", AsciiPly(kTriangleHeader, "0 0 0\n1 0 0\n0 1 0\n2 0 1\n"),
                   "Face 0 has fewer than three corners in file"},
        PlyBadCase{"NotFinite", AsciiPly(kTriangleHeader, "0 0 0\n1 nan 0\n0 1 0\n3 0 1 2\n"), "not finite"}),
    [](const ::testing::TestParamInfo<PlyBadCase>& info) { return std::string(info.param.name); });

TEST(PlyReader, UnopenableFileReportsThroughTheLibraryChannel)
{
    ScratchDir dir;
    IO::CAccessPly reader;
    ::testing::internal::CaptureStderr();
    // A missing file fails before any header is read.
    EXPECT_FALSE(reader.ReadPoints(dir.Path("missing.ply").c_str()));
    // rfind from position 0 tests for a prefix: the output must start with "RPly: ".
    EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind("RPly: ", 0), 0u);
}

// The callback interface itself: list lengths arrive as entry -1, scalar
// values as entry 0, with the registered user data and instance index.
TEST(PlyFile, CallbacksSeeLengthsEntriesAndInstances)
{
    ScratchDir dir;
    // Row "7 2 10 11" is flag 7 followed by a two-entry list, and row "8 0" is flag 8 followed by
    // an empty list.
    const std::string path = dir.Write(
        "cb.ply", AsciiPly("element face 2\nproperty uchar flag\nproperty list uchar int vertex_indices\n",
                           "7 2 10 11\n8 0\n"));
    // The log is reached through the user-data pointer given with each callback, not through a
    // lambda capture.
    struct Seen {
        std::vector<std::string> log;
    } seen;
    IO::CPlyFile ply;
    // Open, then ReadHeader, must come before callbacks are set, and Read comes last.
    ASSERT_TRUE(ply.Open(path.c_str()));
    ASSERT_TRUE(ply.ReadHeader());
    // Each call logs "userIndex:instance:valueIndex=value", with the value cast to int.
    auto logger = [](const IO::CPlyArgument& a) {
        auto* s = static_cast<Seen*>(a.UserData());
        s->log.push_back(std::to_string(a.UserIndex()) + ":" + std::to_string(a.Instance()) + ":" +
                         std::to_string(a.ValueIndex()) + "=" + std::to_string(static_cast<int>(a.Value())));
        return 1;
    };
    // The 2 matches the face element's two instances. A property or element not in the header
    // gives 0.
    EXPECT_EQ(ply.SetReadCallback("face", "vertex_indices", logger, &seen, 5), 2);
    EXPECT_EQ(ply.SetReadCallback("face", "flag", logger, &seen, 6), 2);
    EXPECT_EQ(ply.SetReadCallback("face", "nothing", logger, &seen, 7), 0);
    EXPECT_EQ(ply.SetReadCallback("vertex", "x", logger, &seen, 8), 0);
    ASSERT_TRUE(ply.Read());
    // Callbacks run per instance in header order, so flag (user index 6) comes first. The list
    // then reports its length as entry -1, then entries 0 and 1. The second, empty list produces
    // only its length entry, with value 0.
    EXPECT_EQ(seen.log, (std::vector<std::string>{"6:0:0=7", "5:0:-1=2", "5:0:0=10", "5:0:1=11", "6:1:0=8",
                                                  "5:1:-1=0"}));
}

}  // namespace
