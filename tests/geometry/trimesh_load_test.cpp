// Tri::CTriMesh as a model: defaults, loading and normalisation, normals and
// areas, the summary, saving, render/selection state, and refused loads.

#include "geometry/MeshFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

using fixtures::MeshShape;
using fixtures::ScratchDir;

namespace {

// A right triangle in the x = 0 plane whose box (0,0,0)-(0,3,4) has diagonal
// 5: normalised positions are exact to six decimals.
const char* const kTriangle345 = "OFF\n3 1 0\n0 0 0\n0 3 0\n0 0 4\n3 0 1 2\n";

// The text is written into the scratch folder and the full path returned, ready for LoadModel.
std::string writeOff(const ScratchDir& dir, const std::string& name, const std::string& text)
{
    const std::string path = dir.file(name);
    fixtures::writeText(path, text);
    return path;
}

// A refused load must leave exactly this state: no counts and null arrays, the same as a fresh
// mesh.
void expectEmpty(const Tri::CTriMesh& mesh)
{
    EXPECT_FALSE(mesh.IsValid());
    EXPECT_EQ(mesh.m_nVertices, 0);
    EXPECT_EQ(mesh.m_nTriangles, 0);
    EXPECT_EQ(mesh.m_nEdges, 0);
    EXPECT_EQ(mesh.m_pVertices, nullptr);
    EXPECT_EQ(mesh.m_pTriangles, nullptr);
    EXPECT_EQ(mesh.m_pEdges, nullptr);
}

}  // namespace

// Before any load the scale is -1, the render mode is 6, lighting is on, the format code is 0 and
// every display switch is off.
TEST(TriMeshModel, FreshMeshHasTheModelDefaults)
{
    Tri::CTriMesh mesh;
    EXPECT_EQ(mesh.GetModelType(), 1);
    EXPECT_EQ(mesh.m_scale, -1.0f);
    EXPECT_EQ(mesh.GetRenderMode(), 6);
    EXPECT_TRUE(mesh.IsLightOn());
    EXPECT_EQ(mesh.m_fileFormat, 0);
    for (int i = 0; i < kDisplayFlagCount; ++i)
        EXPECT_FALSE(mesh.GetDisplayFlag(i));
    EXPECT_EQ(mesh.m_totalArea, 0.0f);
    EXPECT_EQ(mesh.m_nPatches, 0);
    expectEmpty(mesh);
}

// The box (3,-7,100)-(13,-5,105) has extents 10, 2, 5: centre (8, -6, 102.5) and diagonal
// sqrt(129), about 11.36, so the scale is about 0.176.
TEST(TriMeshModel, LoadNormalisesToACentredBoxOfDiagonalTwo)
{
    ScratchDir dir;
    // A stretched, shifted tetrahedron: box (3,-7,100)-(13,-5,105).
    const std::string path = writeOff(dir, "shifted.off",
                                      "OFF\n4 4 6\n3 -7 100\n13 -7 100\n3 -5 100\n3 -7 105\n"
                                      "3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n");
    Tri::CTriMesh mesh;
    ASSERT_TRUE(mesh.LoadModel(path.c_str(), kFormatOff));
    EXPECT_TRUE(mesh.IsValid());
    // The stored format is the numeric code passed in; the file name drops the folder and the
    // extension.
    EXPECT_EQ(mesh.m_fileFormat, 3);
    EXPECT_EQ(std::string(mesh.GetFilePath()), path);
    EXPECT_EQ(std::string(mesh.GetFileName()), "shifted");

    EXPECT_FLOAT_EQ(mesh.m_center.x, 8.0f);
    EXPECT_FLOAT_EQ(mesh.m_center.y, -6.0f);
    EXPECT_FLOAT_EQ(mesh.m_center.z, 102.5f);
    const float diagonal = std::sqrt(10.0f * 10.0f + 2.0f * 2.0f + 5.0f * 5.0f);
    EXPECT_NEAR(mesh.m_scale, 2.0f / diagonal, 1e-6f);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(mesh.m_bboxMax[k], -mesh.m_bboxMin[k], 1e-6f) << k;
    // After normalisation the box diagonal is 2 whatever the input size.
    EXPECT_NEAR((mesh.m_bboxMax - mesh.m_bboxMin).Length(), 2.0f, 1e-5f);
    // Positions are normalised too: the first vertex sits at the box minimum.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(mesh.m_pVertices[0].m_position[k], mesh.m_bboxMin[k], 1e-6f);
    EXPECT_NEAR(mesh.m_pVertices[3].m_position.z, mesh.m_bboxMax.z, 1e-6f);
}

TEST(TriMeshModel, NormalsCentroidsAndAreasOfATetrahedron)
{
    ScratchDir dir;
    const std::string path = writeOff(dir, "tet.off", fixtures::offText(fixtures::tetrahedron()));
    Tri::CTriMesh mesh;
    ASSERT_TRUE(mesh.LoadModel(path.c_str(), kFormatOff));

    // These are the fixture's face normals in face order: three faces on the coordinate planes and
    // one slanted face.
    const Vector3 outward[4] = {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0},
                                Vector3(1, 1, 1) * (1.0f / std::sqrt(3.0f))};
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(mesh.m_pTriangles[t].m_normal[k], outward[t][k], 1e-6f) << t;
    // Vertex 0 is the corner of the three axis-aligned faces: the plain sum
    // of their normals, normalised.
    const float inv = 1.0f / std::sqrt(3.0f);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(mesh.m_pVertices[0].m_normal[k], -inv, 1e-6f);
    for (int v = 0; v < 4; ++v)
        EXPECT_NEAR(mesh.m_pVertices[v].m_normal.Length(), 1.0f, 1e-6f);

    // Areas are measured after normalisation, so they scale with s squared: 0.5 for each
    // right-angle face and sqrt(3)/2 for the slanted one before scaling.
    const float s = mesh.m_scale;
    // Unit right triangles on the coordinate planes have area 0.5 before scaling.
    const float small = 0.5f * s * s;
    const float large = std::sqrt(3.0f) / 2.0f * s * s;
    for (int t = 0; t < 3; ++t)
        EXPECT_NEAR(mesh.m_pTriangles[t].m_area, small, 1e-6f);
    EXPECT_NEAR(mesh.m_pTriangles[3].m_area, large, 1e-6f);
    EXPECT_NEAR(mesh.m_totalArea, 3 * small + large, 1e-5f);
}

// Centroids use the float 0.33333, not 1/3: stored features depend on it.
TEST(TriMeshModel, CentroidUsesTheConstantPointThreeThreeThreeThreeThree)
{
    // Normalised y values are -0.6, 0.6, -0.6, summing to -0.6, and z values are -0.8, -0.8, 0.8,
    // summing to -0.8; x is skipped because it is 0 under either constant.
    ScratchDir dir;
    const std::string path = writeOff(dir, "tri345.off", kTriangle345);
    Tri::CTriMesh mesh;
    ASSERT_TRUE(mesh.LoadModel(path.c_str(), kFormatOff));
    const Tri::CTriangle& tri = mesh.m_pTriangles[0];
    const Vector3 sum = mesh.m_pVertices[0].m_position + mesh.m_pVertices[1].m_position +
                        mesh.m_pVertices[2].m_position;
    EXPECT_EQ(tri.m_center.y, sum.y * 0.33333f);
    EXPECT_EQ(tri.m_center.z, sum.z * 0.33333f);
    // At these values multiplying by 0.33333 and dividing by 3 give different floats, so the test
    // can tell which one the centroid used.
    EXPECT_NE(tri.m_center.y, sum.y / 3.0f);
}

// Scale 2 / 5 = 0.4 turns the box (0,0,0)-(0,3,4) into ±(0, 0.6, 0.8) about the original centre
// (0, 1.5, 2); one triangle has 3 edges.
TEST(TriMeshModel, PrintInfoWritesTheSummary)
{
    ScratchDir dir;
    const std::string path = writeOff(dir, "tri345.off", kTriangle345);
    Tri::CTriMesh mesh;
    ASSERT_TRUE(mesh.LoadModel(path.c_str(), kFormatOff));
    testing::internal::CaptureStdout();
    mesh.PrintInfo();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n--------------------------------------------------\n"
              "Load TRIANGULAR MESH successfully!\n"
              " File name: \"tri345\",\tFile format: 3\n"
              " #Vertex = 3, #Triangle = 1, #Edges = 3\n"
              " unify scale = 0.4\n"
              " b-box : max = 0, 0.6, 0.8\n"
              " b-box : min = 0, -0.6, -0.8\n"
              " Original Center = 0, 1.5, 2\n"
              "--------------------------------------------------\n");
}

// The OBJ holds the normalised positions with six decimals and 1-based face indices.
TEST(TriMeshModel, SaveWritesNormalisedObjText)
{
    ScratchDir dir;
    const std::string path = writeOff(dir, "tri345.off", kTriangle345);
    Tri::CTriMesh mesh;
    ASSERT_TRUE(mesh.LoadModel(path.c_str(), kFormatOff));
    const std::string target = dir.file("tri345.obj");
    ASSERT_TRUE(mesh.SaveModel(target.c_str(), kFormatObj));
    EXPECT_EQ(fixtures::readText(target),
              "v 0.000000 -0.600000 -0.800000\n"
              "v 0.000000 0.600000 -0.800000\n"
              "v 0.000000 -0.600000 0.800000\n"
              "f 1 2 3\n");

    // The saved file loads back to the same mesh.
    Tri::CTriMesh again;
    ASSERT_TRUE(again.LoadModel(target.c_str(), kFormatObj));
    ASSERT_EQ(again.m_nVertices, 3);
    ASSERT_EQ(again.m_nTriangles, 1);
    for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(again.m_pVertices[v].m_position[k], mesh.m_pVertices[v].m_position[k],
                        1e-6f);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(again.m_pTriangles[0].m_vIdx[k], k);
    // A missing folder gives two messages on standard error: the system error for the path, then a
    // general failure line.
    const std::string unreachable = dir.file("no/such/folder/x.obj");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mesh.SaveModel(unreachable.c_str(), kFormatObj));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot write " + unreachable +
                                                          ": No such file or directory\nUnable to write file " +
                                                          unreachable + "\n");
    // A device that is always full: the write fails, and so does the save.
    if (std::filesystem::exists("/dev/full")) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mesh.SaveModel("/dev/full", kFormatObj));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Cannot write /dev/full: No space left on device\nUnable to write file /dev/full\n");
    }
}

// Only OBJ can be written; asking for another format must not empty the
// target, which may be the very file the mesh was read from.
TEST(TriMeshModel, SaveInAnotherFormatLeavesTheTargetUntouched)
{
    ScratchDir dir;
    const std::string path = writeOff(dir, "tri345.off", kTriangle345);
    Tri::CTriMesh mesh;
    ASSERT_TRUE(mesh.LoadModel(path.c_str(), kFormatOff));
    // OFF, PLY and the unset code 0 are each refused with the same message, before the target file
    // is touched.
    for (int format : {kFormatOff, kFormatPly, 0}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mesh.SaveModel(path.c_str(), format));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Only the OBJ format can be written; nothing saved to " + path + "\n");
        EXPECT_EQ(fixtures::readText(path), kTriangle345);
    }
    const std::string fresh = dir.file("fresh.off");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mesh.SaveModel(fresh.c_str(), kFormatOff));
    testing::internal::GetCapturedStderr();
    // A refused save must not create the file either.
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

// The octahedron loads first, so the tetrahedron's smaller arrays must replace it instead of
// keeping its counts.
TEST(TriMeshModel, ReloadingReplacesArraysAndResetsRecords)
{
    ScratchDir dir;
    const std::string tet = writeOff(dir, "tet.off", fixtures::offText(fixtures::tetrahedron()));
    const std::string oct = writeOff(dir, "oct.off", fixtures::offText(fixtures::octahedron()));
    Tri::CTriMesh mesh;
    ASSERT_TRUE(mesh.LoadModel(oct.c_str(), kFormatOff));
    mesh.m_pTriangles[0].m_label = 4;
    mesh.m_pTriangles[0].m_bSelected = true;
    mesh.m_pVertices[0].m_value = 2.5f;
    ASSERT_TRUE(mesh.LoadModel(tet.c_str(), kFormatOff));
    EXPECT_EQ(mesh.m_nVertices, 4);
    EXPECT_EQ(mesh.m_nTriangles, 4);
    EXPECT_EQ(mesh.m_nEdges, 6);
    // Per-face labels, selection marks and vertex values return to -1, false and 0 on each load.
    EXPECT_EQ(mesh.m_pTriangles[0].m_label, -1);
    EXPECT_FALSE(mesh.m_pTriangles[0].m_bSelected);
    EXPECT_EQ(mesh.m_pVertices[0].m_value, 0.0f);
    EXPECT_EQ(std::string(mesh.GetFileName()), "tet");
}

TEST(TriMeshModel, RenderStateAndSelections)
{
    ScratchDir dir;
    const std::string path = writeOff(dir, "tet.off", fixtures::offText(fixtures::tetrahedron()));
    Tri::CTriMesh mesh;
    ASSERT_TRUE(mesh.LoadModel(path.c_str(), kFormatOff));

    mesh.SetRenderMode(2);
    EXPECT_EQ(mesh.GetRenderMode(), 2);
    // Indices 0 to 9 are the switches; 10 and -1 are out of range and change nothing.
    mesh.SetDisplayFlag(9, true);
    mesh.SetDisplayFlag(10, true);   // outside the switches: ignored
    mesh.SetDisplayFlag(-1, true);
    EXPECT_TRUE(mesh.GetDisplayFlag(9));
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(mesh.GetDisplayFlag(i));

    auto selectAll = [&] {
        for (int i = 0; i < mesh.m_nVertices; ++i)
            mesh.m_pVertices[i].m_bSelected = true;
        for (int i = 0; i < mesh.m_nTriangles; ++i)
            mesh.m_pTriangles[i].m_bSelected = true;
    };
    selectAll();
    // ClearSelection(-1) clears only vertices, 1 clears only faces, and other values such as 0
    // clear neither.
    mesh.ClearSelection(-1);
    EXPECT_FALSE(mesh.m_pVertices[3].m_bSelected);
    EXPECT_TRUE(mesh.m_pTriangles[3].m_bSelected);
    mesh.ClearSelection(0);  // other kinds: nothing
    EXPECT_TRUE(mesh.m_pTriangles[3].m_bSelected);
    mesh.ClearSelection(1);
    EXPECT_FALSE(mesh.m_pTriangles[3].m_bSelected);
    selectAll();
    mesh.ClearAllSelections();
    EXPECT_FALSE(mesh.m_pVertices[0].m_bSelected);
    EXPECT_FALSE(mesh.m_pTriangles[0].m_bSelected);
}

struct RefusedLoad {
    const char* name;
    // Without text the case file is removed and not rewritten, so LoadModel meets a missing file.
    const char* text;  // nullptr: no file at all
    int format;
    const char* message;  // expected at the start of standard error
};

// Bad input gets a message and a failed load leaving an empty model.
TEST(TriMeshModel, BadInputIsRefusedWithAMessage)
{
    // Coordinates of ±3e38 are finite floats, but the x extent of 6e38 is above the largest float
    // (about 3.4e38), so the box size cannot be represented and the load is refused.
    const RefusedLoad cases[] = {
        {"missing file", nullptr, kFormatOff, "Unable to open file "},
        {"corner out of range", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n", kFormatOff,
         "Face index 3 out of range 0..2 on line 6 in file "},
        {"all positions coincide", "OFF\n3 1 0\n1 1 1\n1 1 1\n1 1 1\n3 0 1 2\n", kFormatOff,
         "All positions of "},
        {"empty file", "", kFormatOff, "No OFF header found in file "},
        {"comments only", "# nothing\n\n   # here\n", kFormatOff, "No OFF header found in file "},
        {"header of zeros", "OFF\n0 0 0\n", kFormatOff,
         "Syntax error reading header on line 2 in file "},
        {"no faces", "OFF\n3 0 0\n0 0 0\n1 0 0\n0 1 0\n", kFormatOff, "No triangles in file "},
        {"unknown format", kTriangle345, 7, "Unknown mesh file format code 7: "},
        {"huge but finite coordinates", "OFF\n3 1 0\n-3e38 0 0\n3e38 0 0\n0 3e38 0\n3 0 1 2\n", kFormatOff,
         "The coordinates of "},
        {"obj without faces", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", kFormatObj, "No faces in file "},
        {"obj without anything", "# empty\n", kFormatObj, "No vertices in file "},
        {"ply without faces", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                              "property float z\nend_header\n0 0 0\n1 0 0\n0 1 0\n",
         kFormatPly, "No faces in file "},
        {"ply without x", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float y\nproperty float z\n"
                          "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0\n1 0\n0 1\n3 0 1 2\n",
         kFormatPly, "No x property in the vertex element of file "},
        {"ply with CR-only line ends", "ply\rformat ascii 1.0\rend_header\r", kFormatPly,
         "RPly: Bad file format: CR-only line ends"},
    };
    ScratchDir dir;
    for (const RefusedLoad& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses one path ending in .off, because the reader is chosen by the format
        // code, not by the extension.
        const std::string path = dir.file("case.off");
        // Removing the previous case's file is what makes the missing-file case really missing.
        std::filesystem::remove(path);
        if (c.text)
            fixtures::writeText(path, c.text);
        Tri::CTriMesh mesh;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mesh.LoadModel(path.c_str(), c.format));
        const std::string err = testing::internal::GetCapturedStderr();
        // rfind with position 0 matches only at the start, so this checks that the message opens
        // standard error.
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
        // Every message must name the file it is about.
        EXPECT_NE(err.find(path), std::string::npos) << err;
        expectEmpty(mesh);
    }
}

// A PLY file without z loads flat, after a warning naming the file.
TEST(TriMeshModel, PlyWithoutZLoadsFlat)
{
    ScratchDir dir;
    const std::string path = dir.file("flat.ply");
    // The vertices have only x and y, so each is read with z = 0 and the 3-4 right triangle stays
    // in one plane.
    fixtures::writeText(path, "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                              "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0\n3 0\n0 4\n"
                              "3 0 1 2\n");
    Tri::CTriMesh mesh;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(mesh.LoadModel(path.c_str(), kFormatPly));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: no z property in the vertex element of file " + path + "; the model is read flat (z = 0)\n");
    for (int i = 0; i < mesh.m_nVertices; ++i)
        EXPECT_EQ(mesh.m_pVertices[i].m_position.z, 0.0f);
}

// Non-manifold files load: the adjacency stays inside its arrays.
TEST(TriMeshModel, NonManifoldFilesLoad)
{
    // Three non-manifold shapes: edge 0-1 shared by three faces, two faces that touch only at
    // vertex 0, and a face that names vertex 0 twice.
    const MeshShape cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, {{0, 1, 2}, {0, 3, 4}}},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 0, 1}, {0, 1, 2}, {1, 0, 3}}},
    };
    ScratchDir dir;
    for (const MeshShape& shape : cases) {
        const std::string path = writeOff(dir, "nm.off", fixtures::offText(shape));
        Tri::CTriMesh mesh;
        EXPECT_TRUE(mesh.LoadModel(path.c_str(), kFormatOff));
        EXPECT_EQ(mesh.m_nTriangles, static_cast<int>(shape.triangles.size()));
    }
}

TEST(TriMeshModel, PathsLongerThan255CharactersLoad)
{
    ScratchDir dir;
    std::filesystem::path folder = dir.path();
    // Three 100-character folder names push the path past 300 characters, well above 255.
    for (char c : {'a', 'b', 'c'})
        folder /= std::string(100, c);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "long_model.off").string();
    ASSERT_GT(path.size(), 300u);
    fixtures::writeText(path, kTriangle345);
    Tri::CTriMesh mesh;
    ASSERT_TRUE(mesh.LoadModel(path.c_str(), kFormatOff));
    EXPECT_EQ(std::string(mesh.GetFilePath()), path);
    EXPECT_EQ(std::string(mesh.GetFileName()), "long_model");
}
