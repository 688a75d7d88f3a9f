// Triangle meshes loaded through the OBJ and PLY readers.
#include "geometry/TriMesh.h"

#include "../io/ReaderTestFiles.h"

#include <gtest/gtest.h>

#include <string>

using readertest::DataFile;
using readertest::ScratchDir;

namespace {

struct MeshCase {
    const char* name;
    int format;
    const char* fixture;
    int vertices;
    int triangles;
};

class MeshFormats : public ::testing::TestWithParam<MeshCase> {};

// The load is asserted rather than expected, so that after a failed read the counts below are not
// compared against an unfilled mesh.
TEST_P(MeshFormats, LoadWithTopology)
{
    const MeshCase& c = GetParam();
    Tri::CTriMesh mesh;
    ASSERT_TRUE(mesh.LoadModel(DataFile(c.fixture).c_str(), c.format));
    EXPECT_EQ(mesh.m_nVertices, c.vertices);
    EXPECT_EQ(mesh.m_nTriangles, c.triangles);
    // The edge count only has to be positive, which shows that loading also builds the adjacency
    // and not just the vertex and triangle arrays.
    EXPECT_GT(mesh.m_nEdges, 0);
    EXPECT_EQ(mesh.m_fileFormat, c.format);
}

// The name field of each case becomes the test suffix through the lambda, so every name must be
// unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Formats, MeshFormats,
                         ::testing::Values(MeshCase{"Obj", kFormatObj, "obj/two_groups.obj", 5, 3},
                                           // Two quads: two triangles each.
                                           MeshCase{"PlyAscii", kFormatPly, "ply/quads_ascii.ply", 6, 4},
                                           MeshCase{"PlyLittle", kFormatPly, "ply/quads_binary_le.ply", 6, 4},
                                           MeshCase{"PlyBig", kFormatPly, "ply/quads_binary_be.ply", 6, 4}),
                         [](const ::testing::TestParamInfo<MeshCase>& info) { return std::string(info.param.name); });

TEST(TriMeshReaders, ObjCornersBecomeZeroBased)
{
    ScratchDir dir;
    // The OBJ face lists four 1-based corners, so loading must split the quad into two triangles.
    const std::string path = dir.Write("q.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
    Tri::CTriMesh mesh;
    ASSERT_TRUE(mesh.LoadModel(path.c_str(), kFormatObj));
    // This is asserted so that indexing triangle 1 below stays inside the array; the expected (0,
    // 2, 3) is face corners 1, 3, 4 minus one.
    ASSERT_EQ(mesh.m_nTriangles, 2);
    EXPECT_EQ(mesh.m_pTriangles[1].m_vIdx[0], 0);
    EXPECT_EQ(mesh.m_pTriangles[1].m_vIdx[1], 2);
    EXPECT_EQ(mesh.m_pTriangles[1].m_vIdx[2], 3);
}

// A null text means no file is written, so the load sees a path that does not exist.
struct BadMesh {
    const char* name;
    const char* file;
    const char* text;
    int format;
};

class MeshReaderFailures : public ::testing::TestWithParam<BadMesh> {};

// Each fails the load and leaves the process (and this test) running.
TEST_P(MeshReaderFailures, FailTheLoadOnly)
{
    const BadMesh& c = GetParam();
    ScratchDir dir;
    const std::string path = c.text ? dir.Write(c.file, c.text) : dir.Path(c.file);
    Tri::CTriMesh mesh;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The reader's console output is captured around the load and then thrown away; the two Get
    // calls end the capture before the next case begins.
    EXPECT_FALSE(mesh.LoadModel(path.c_str(), c.format));
    ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    // A failed load must also leave the mesh invalid, not partly filled.
    EXPECT_FALSE(mesh.IsValid());
}

// The expected-failure inputs are: a missing file, an OBJ vp line, a corner index above the vertex
// count (7 or 5 with three vertices), an OBJ with no faces, and a PLY face list not named
// vertex_indices.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshReaderFailures,
    ::testing::Values(
        BadMesh{"MissingObj", "none.obj", nullptr, kFormatObj},
        BadMesh{"ObjVp", "vp.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvp 1\nf 1 2 3\n", kFormatObj},
        BadMesh{"ObjIndexOutOfRange", "r.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 7\n", kFormatObj},
        BadMesh{"ObjNoFaces", "n.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", kFormatObj},
        BadMesh{"MissingPly", "none.ply", nullptr, kFormatPly},
        BadMesh{"PlyOtherFaceListName", "vi.ply",
                "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                "element face 1\nproperty list uchar int corner_ids\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
                kFormatPly},
        BadMesh{"PlyIndexOutOfRange", "r.ply",
                "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 5\n",
                kFormatPly}),
    [](const ::testing::TestParamInfo<BadMesh>& info) { return std::string(info.param.name); });

}  // namespace
