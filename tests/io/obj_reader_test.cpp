// The OBJ reader: polygon forms and fans, groups, materials, relative and
// out-of-range indices, bad statements and inputs without length limits.
#include "io/AccessObj.h"

#include "ReaderTestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using readertest::ScratchDir;

namespace {

// Four vertices at the corners of a unit square in the z = 0 plane; as the first lines of a file
// they are vertices 1 to 4, so face texts appended after them can name any of them.
const char* kFourVertices = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

// Copies the three vertex indices of each triangle in the model's triangle order, so a whole fan
// can be compared with one EXPECT_EQ; the cases below expect the file's one-based numbers as
// stored.
std::vector<std::array<int, 3>> VertexTriples(const IO::COBJmodel& m)
{
    std::vector<std::array<int, 3>> out;
    for (const IO::COBJtriangle& t : m.m_triangles)
        out.push_back({t.m_vIndices[0], t.m_vIndices[1], t.m_vIndices[2]});
    return out;
}

// Walks the singly linked list from m_groups through m_next and returns the first group whose name
// matches exactly, blanks included; nullptr when none does, so callers assert before
// dereferencing.
const IO::COBJgroup* Group(const IO::COBJmodel& m, const std::string& name)
{
    for (const IO::COBJgroup* g = m.m_groups; g; g = g->m_next)
        if (g->m_name == name)
            return g;
    return nullptr;
}

// One face form: its text, the vertex triples of every triangle it yields, and the normal and
// texture indices of the first triangle only, where 0 means the corner names none.
struct FaceCase {
    const char* name;
    const char* faces;  // after four vertices, two normals and four texture coordinates
    std::vector<std::array<int, 3>> vertices;
    std::array<int, 3> firstNormals;
    std::array<int, 3> firstTextures;
};

class ObjFaceForms : public ::testing::TestWithParam<FaceCase> {};

TEST_P(ObjFaceForms, GiveTheFanOfVertexIndices)
{
    const FaceCase& c = GetParam();
    ScratchDir dir;
    // The prefix is the same for every case, so normals 1 and 2, texture coordinates 1 to 4 and
    // vertices 1 to 4 name the same entries in all face texts; Pentagon and ContinuedVertex add a
    // fifth vertex themselves.
    const std::string path = dir.Write(
        "m.obj", std::string(kFourVertices) + "vn 0 0 1\nvn 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n" + c.faces);
    IO::CAccessObj reader;
    ASSERT_TRUE(reader.objReadOBJ(path.c_str()));
    const IO::COBJmodel& m = *reader.Model();
    EXPECT_EQ(m.m_nTriangles, static_cast<int>(c.vertices.size()));
    EXPECT_EQ(VertexTriples(m), c.vertices);
    // at(0) fails the test with an exception instead of reading past the end when no triangle was
    // produced.
    const IO::COBJtriangle& t = m.m_triangles.at(0);
    EXPECT_EQ((std::array<int, 3>{t.m_nIndices[0], t.m_nIndices[1], t.m_nIndices[2]}), c.firstNormals);
    EXPECT_EQ((std::array<int, 3>{t.m_tIndices[0], t.m_tIndices[1], t.m_tIndices[2]}), c.firstTextures);
}

// Polygons become fans around their first corner: Quad's 1 2 3 4 gives (1,2,3) and (1,3,4), and
// Pentagon's five corners give three triangles. Negative indices count back: with four vertices -4
// is 1 and -1 is 4, with two normals -2 is 1. A line starting with a number after a face line adds
// corners to that face, and a trailing backslash joins the next line except in a comment.
INSTANTIATE_TEST_SUITE_P(
    Forms, ObjFaceForms,
    ::testing::Values(
        FaceCase{"Plain", "f 1 2 3\n", {{1, 2, 3}}, {0, 0, 0}, {0, 0, 0}},
        FaceCase{"VertexNormal", "f 1//2 2//2 3//1\n", {{1, 2, 3}}, {2, 2, 1}, {0, 0, 0}},
        FaceCase{"VertexTextureNormal", "f 1/4/1 2/3/2 3/2/1\n", {{1, 2, 3}}, {1, 2, 1}, {4, 3, 2}},
        FaceCase{"VertexTexture", "f 1/1 2/2 3/3\n", {{1, 2, 3}}, {0, 0, 0}, {1, 2, 3}},
        FaceCase{"Quad", "f 1 2 3 4\n", {{1, 2, 3}, {1, 3, 4}}, {0, 0, 0}, {0, 0, 0}},
        FaceCase{"QuadWithNormals", "f 1//1 2//1 3//1 4//2\n", {{1, 2, 3}, {1, 3, 4}}, {1, 1, 1}, {0, 0, 0}},
        FaceCase{"Pentagon", "v 0 2 0\nf 1 2 3 4 5\n", {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}}, {0, 0, 0}, {0, 0, 0}},
        FaceCase{"CornersAcrossLineEnds", "f 1 2\n3 4\nf 4 3 2\n", {{1, 2, 3}, {1, 3, 4}, {4, 3, 2}}, {0, 0, 0},
                 {0, 0, 0}},
        FaceCase{"NegativeAreRelative", "f -4 -3 -2 -1\n", {{1, 2, 3}, {1, 3, 4}}, {0, 0, 0}, {0, 0, 0}},
        FaceCase{"NegativeNormalsAndTextures", "f -4/-1/-2 -3/-2/-1 -2/-3/-1\n", {{1, 2, 3}}, {1, 2, 2}, {4, 3, 2}},
        FaceCase{"CommentAfterCorners", "f 1 2 3 # tail\nf 2 3 4\n", {{1, 2, 3}, {2, 3, 4}}, {0, 0, 0}, {0, 0, 0}},
        FaceCase{"CrLfLines", "f 1 2 3\r\nf 1 3 4\r\n", {{1, 2, 3}, {1, 3, 4}}, {0, 0, 0}, {0, 0, 0}},
        // What other tools write: empty last fields, and long statements
        // continued on the next line with a backslash.
        FaceCase{"EmptyNormalFields", "f 1// 2// 3// 4//\n", {{1, 2, 3}, {1, 3, 4}}, {0, 0, 0}, {0, 0, 0}},
        FaceCase{"EmptyLastFields", "f 1/1/ 2/2/ 3/3/\n", {{1, 2, 3}}, {0, 0, 0}, {1, 2, 3}},
        FaceCase{"EmptyFieldsThenFullOnes", "f 1// 2//2 3//1\n", {{1, 2, 3}}, {0, 2, 1}, {0, 0, 0}},
        FaceCase{"ContinuedFaceLine", "f 1 2 \\\n 3 4\nf 2 3 4\n", {{1, 2, 3}, {1, 3, 4}, {2, 3, 4}}, {0, 0, 0},
                 {0, 0, 0}},
        FaceCase{"ContinuedAfterACorner", "f 1/1 2/2\\\r\n3/3 4/4\r\n", {{1, 2, 3}, {1, 3, 4}}, {0, 0, 0},
                 {1, 2, 3}},
        FaceCase{"ContinuedVertex", "v 0 \\\n 3 0\nf 1 2 5\n", {{1, 2, 5}}, {0, 0, 0}, {0, 0, 0}},
        FaceCase{"CommentsDoNotContinue", "# C:\\models\\\nf 1 2 3\n", {{1, 2, 3}}, {0, 0, 0}, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

// At the first face only three vertices exist, so -3 -2 -1 are 1 2 3; after the fourth vertex, -1
// is 4 and -3 is 2, giving (4,3,2).
TEST(ObjReader, NegativeIndicesCountFromTheVerticesReadSoFar)
{
    ScratchDir dir;
    const std::string path = dir.Write("m.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf -3 -2 -1\nv 0 1 0\nf -1 -2 -3\n");
    IO::CAccessObj reader;
    ASSERT_TRUE(reader.objReadOBJ(path.c_str()));
    EXPECT_EQ(VertexTriples(*reader.Model()), (std::vector<std::array<int, 3>>{{1, 2, 3}, {4, 3, 2}}));
}

struct BadCase {
    const char* name;
    const char* text;
    const char* stderrPart;  // must appear in standard error
};

class ObjBadInput : public ::testing::TestWithParam<BadCase> {};

// Each bad file must fail the load, leave Model() null rather than a partial model, and write a
// message naming both the problem and the file's path; capturing starts before the call so the
// whole message is caught.
TEST_P(ObjBadInput, FailsTheLoadWithAMessageNamingTheFile)
{
    const BadCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.Write("bad.obj", c.text);
    IO::CAccessObj reader;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(reader.objReadOBJ(path.c_str()));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(reader.Model(), nullptr);
    EXPECT_NE(err.find(c.stderrPart), std::string::npos) << err;
    EXPECT_NE(err.find(path), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObjBadInput,
    ::testing::Values(BadCase{"IndexBeyondLast", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "refers to no vertex"},
                      BadCase{"IndexZero", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "refers to no vertex"},
                      BadCase{"RelativeBeforeFirst", "v 0 0 0\nv 1 0 0\nf -1 -2 -3\nv 0 1 0\n", "refers to no vertex"},
                      BadCase{"HugeIndex", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999999999999999\n",
                              "refers to no vertex"},
                      BadCase{"ShortFaceReportedOnItsOwnLine", "v 0 0 0\nv 1 0 0\nv 0 1 0\n\n\nf 1 2\nf 1 2 3\n",
                              "fewer than three corners on line 6 "},
                      BadCase{"BadCornerReportedOnItsFaceLine", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\n3 9\n",
                              "on line 4 refers to no vertex"},
                      BadCase{"TwoCorners", "v 0 0 0\nv 1 0 0\nf 1 2\n", "fewer than three corners"},
                      BadCase{"NoCorners", "v 0 0 0\nf\n", "fewer than three corners"},
                      BadCase{"VertexLacksCoordinate", "v 0 0\nv 1 0 0\n", "three numbers"},
                      BadCase{"VertexNotFinite", "v 0 inf 0\n", "not finite"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// An unknown statement starting with v fails the load, with its message on standard output rather
// than standard error, and leaves no model.
TEST(ObjReader, UnknownVStatementEndsTheLoadNotTheProcess)
{
    ScratchDir dir;
    const std::string path = dir.Write("vp.obj", "v 0 0 0\nvp 0.5\nv 1 0 0\n");
    IO::CAccessObj reader;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.objReadOBJ(path.c_str()));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "FirstPass(): Unknown token \"vp\".\n");
    EXPECT_EQ(reader.Model(), nullptr);
    // The same reader still reads a good file afterwards.
    const std::string good = dir.Write("good.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // A failed load must not leave the reader unable to read another file.
    EXPECT_TRUE(reader.objReadOBJ(good.c_str()));
}

TEST(ObjReader, UnopenableFileFailsWithTheMessage)
{
    ScratchDir dir;
    const std::string path = dir.Path("missing.obj");
    IO::CAccessObj reader;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(reader.objReadOBJ(path.c_str()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "objReadOBJ() failed: can't open data file \"" + path + "\" (No such file or directory).\n");
    // A folder opens on some systems but cannot be read as a model.
    ::testing::internal::CaptureStderr();
    // Only the common part is checked, since the reason that follows may differ for a folder.
    EXPECT_FALSE(reader.objReadOBJ(dir.Path("").c_str()));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("can't open data file"), std::string::npos);
}

// Each array holds one more entry than its count: slot 0 stays zero and the one-based indices
// address the array directly, so three vertices take 4 slots and one normal 2. The fourth number
// on the third vertex line is dropped, leaving x = 7 and z = 9.
TEST(ObjReader, CountsArraysAndEmptySlotZero)
{
    ScratchDir dir;
    const std::string path = dir.Write("m.obj", "v 1 2 3\nv 4 5 6\nv 7 8 9 1.0\nvn 0 0 1\nvt 0.25 0.75\nf 1 2 3\n");
    IO::CAccessObj reader;
    ASSERT_TRUE(reader.objReadOBJ(path.c_str()));
    const IO::COBJmodel& m = *reader.Model();
    EXPECT_EQ(m.m_pathName, path);
    EXPECT_EQ(m.m_nVertices, 3);
    ASSERT_EQ(m.m_vertices.size(), 4u);
    EXPECT_EQ(m.m_vertices[0].x, 0.0f);
    EXPECT_EQ(m.m_vertices[3].x, 7.0f);
    EXPECT_EQ(m.m_vertices[3].z, 9.0f);
    EXPECT_EQ(m.m_nNormals, 1);
    EXPECT_EQ(m.m_normals.size(), 2u);
    EXPECT_EQ(m.m_nTexCoords, 1);
    EXPECT_EQ(m.m_texCoords[1].y, 0.75f);
}

// With no g statement both triangles go to the single group named default, listed by their
// zero-based positions 0 and 1 in the model's triangle array.
TEST(ObjReader, WithoutGroupStatementsEverythingIsInDefault)
{
    ScratchDir dir;
    const std::string path = dir.Write("m.obj", std::string(kFourVertices) + "f 1 2 3\nf 1 3 4\n");
    IO::CAccessObj reader;
    ASSERT_TRUE(reader.objReadOBJ(path.c_str()));
    const IO::COBJmodel& m = *reader.Model();
    EXPECT_EQ(m.m_nGroups, 1);
    const IO::COBJgroup* g = Group(m, "default");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->m_nTriangles, 2);
    EXPECT_EQ(g->m_triangles, (std::vector<int>{0, 1}));
}

// A name is everything after the g, including the separating blank, so g body makes " body" and no
// group is called body. Naming a group again reuses it: triangles 1 and 3 both land in " body",
// and only three groups exist.
TEST(ObjReader, GroupsKeepTheirLeadingBlankAndCollectTheirTriangles)
{
    ScratchDir dir;
    const std::string path = dir.Write(
        "m.obj", std::string(kFourVertices) + "f 1 2 3\ng body\nf 1 3 4\ng  two words \nf 2 3 4\ng body\nf 4 3 2\n");
    IO::CAccessObj reader;
    ASSERT_TRUE(reader.objReadOBJ(path.c_str()));
    const IO::COBJmodel& m = *reader.Model();
    EXPECT_EQ(m.m_nGroups, 3);
    // Most recently created first.
    ASSERT_NE(m.m_groups, nullptr);
    EXPECT_EQ(m.m_groups->m_name, "  two words ");
    const IO::COBJgroup* def = Group(m, "default");
    const IO::COBJgroup* body = Group(m, " body");
    ASSERT_TRUE(def && body);
    EXPECT_EQ(Group(m, "body"), nullptr);
    EXPECT_EQ(def->m_triangles, (std::vector<int>{0}));
    EXPECT_EQ(body->m_triangles, (std::vector<int>{1, 3}));
    EXPECT_EQ(body->m_nTriangles, 2);
}

// Material 0 is the built-in default and the library's materials follow in file order. Values the
// library leaves out keep their constructed ones, a texture map is prefixed with the model's
// folder as DirName gives it, and triangles and groups take the material named before them.
TEST(ObjReader, MaterialLibraryBesideTheModelIsRead)
{
    IO::CAccessObj reader;
    const std::string path = readertest::DataFile("obj/two_groups.obj");
    ASSERT_TRUE(reader.objReadOBJ(path.c_str()));
    const IO::COBJmodel& m = *reader.Model();
    ASSERT_EQ(m.m_nMaterials, 3);
    EXPECT_EQ(m.m_materials[0].m_name, "default");
    EXPECT_EQ(m.m_materials[1].m_name, "red");
    EXPECT_EQ(m.m_materials[2].m_name, "green");
    const IO::COBJmaterial& red = m.m_materials[1];
    EXPECT_FLOAT_EQ(red.m_ambient[0], 0.1f);
    EXPECT_FLOAT_EQ(red.m_diffuse[0], 1.0f);
    EXPECT_FLOAT_EQ(red.m_diffuse[1], 0.0f);
    EXPECT_FLOAT_EQ(red.m_diffuse[3], 0.0f);  // not given: stays as constructed
    EXPECT_FLOAT_EQ(red.m_specular[2], 0.5f);
    EXPECT_FLOAT_EQ(red.m_shininess, 64.0f);
    EXPECT_FLOAT_EQ(m.m_materials[2].m_shininess, 32.0f);
    EXPECT_EQ(red.m_textureMap, IO::CAccessObj::DirName(path) + "red.png");
    // Default material as constructed.
    EXPECT_FLOAT_EQ(m.m_materials[0].m_diffuse[2], 0.98f);
    EXPECT_FLOAT_EQ(m.m_materials[0].m_shininess, 96.0f);

    EXPECT_EQ(m.m_triangles[0].m_material, 0);
    EXPECT_EQ(m.m_triangles[1].m_material, 1);
    EXPECT_EQ(m.m_triangles[2].m_material, 2);
    EXPECT_EQ(Group(m, " square")->m_material, 1);
    EXPECT_EQ(Group(m, " tip")->m_material, 2);
}

// Neither problem fails the load: the missing library goes to standard error with the full path
// tried, the unknown material to standard output, and the triangle keeps material 0, the only one.
TEST(ObjReader, MissingLibraryAndUnknownMaterialOnlyWarn)
{
    ScratchDir dir;
    const std::string path =
        dir.Write("m.obj", std::string("mtllib none.mtl\n") + kFourVertices + "usemtl shiny\nf 1 2 3\n");
    IO::CAccessObj reader;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(reader.objReadOBJ(path.c_str()));
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, "ReadMTL() failed: can't open material file \"" + dir.Path("none.mtl") + "\" (No such file or directory).\n");
    EXPECT_EQ(out, "FindMaterial():  can't find material \"shiny\".\n");
    EXPECT_EQ(reader.Model()->m_nMaterials, 1);
    EXPECT_EQ(reader.Model()->m_triangles[0].m_material, 0);
}

// Both separators count; everything up to and including the last one is kept, and a bare file name
// gives an empty string.
TEST(ObjReader, DirNameCutsAfterTheLastSeparator)
{
    EXPECT_EQ(IO::CAccessObj::DirName("a/b/c.obj"), "a/b/");
    EXPECT_EQ(IO::CAccessObj::DirName("a\\b\\c.obj"), "a\\b\\");
    EXPECT_EQ(IO::CAccessObj::DirName("c.obj"), "");
}

// A 200000-character comment, a 5000-character name used as group and material, and a
// 10000-character unknown statement starting with x, which is skipped instead of failing the way
// an unknown v statement does; the quad still yields two triangles.
TEST(ObjReader, WordsLinesAndNamesOfAnyLength)
{
    ScratchDir dir;
    const std::string longName(5000, 'n');
    const std::string mtl = "newmtl " + longName + "\nKd 0.5 0.5 0.5\n# " + std::string(100000, 'c') + "\n";
    dir.Write("long.mtl", mtl);
    const std::string obj = "# " + std::string(200000, 'x') + "\nmtllib long.mtl\n" + kFourVertices + "g " +
                            longName + "\nusemtl " + longName + "\n" + "xstatement" +
                            std::string(10000, 'w') + " tail\nf 1 2 3 4\n";
    const std::string path = dir.Write("long.obj", obj);
    IO::CAccessObj reader;
    ASSERT_TRUE(reader.objReadOBJ(path.c_str()));
    const IO::COBJmodel& m = *reader.Model();
    ASSERT_EQ(m.m_nMaterials, 2);
    EXPECT_EQ(m.m_materials[1].m_name, longName);
    const IO::COBJgroup* g = Group(m, " " + longName);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->m_nTriangles, 2);
    EXPECT_EQ(g->m_material, 1);
    EXPECT_EQ(m.m_nTriangles, 2);
}

// 20000 distinct groups plus the default one, which stays empty but is counted, make 20001. Only
// counts are checked, so a lookup that slowed with the number of groups would show as run time,
// not as a failure.
TEST(ObjReader, ManyGroupsStayLinear)
{
    ScratchDir dir;
    std::string obj = kFourVertices;
    for (int i = 0; i < 20000; ++i)
        obj += "g part" + std::to_string(i) + "\nf 1 2 3\n";
    const std::string path = dir.Write("many.obj", obj);
    IO::CAccessObj reader;
    ASSERT_TRUE(reader.objReadOBJ(path.c_str()));
    EXPECT_EQ(reader.Model()->m_nGroups, 20001);
    EXPECT_EQ(reader.Model()->m_nTriangles, 20000);
}

}  // namespace

// Corners naming normals or texture coordinates the file does not have are
// common in exported files and never used: the file loads, with one warning
// naming the file and the first such line, and the unknown indices kept as 0.
TEST(ObjReader, UnknownNormalOrTextureIndexOnlyWarnsOnce)
{
    ScratchDir dir;
    const std::string path = dir.Write("n.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\n# x\n"
                                                "f 1//1 2//1 3//2\nf 1/5 2/5 3/5\nf 3//7 2//7 1//7\n");
    IO::CAccessObj reader;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(reader.objReadOBJ(path.c_str()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "objReadOBJ(): warning: faces name normals or texture coordinates the file does not have (first on "
              "line 6) in file \"" + path + "\"; they are not used.\n");
    const IO::COBJmodel& m = *reader.Model();
    ASSERT_EQ(m.m_nTriangles, 3);
    // Known indices are kept and unknown ones become 0: normal 1 stays 1, normal 2 and texture 5
    // become 0.
    EXPECT_EQ(m.m_triangles[0].m_nIndices[0], 1);
    EXPECT_EQ(m.m_triangles[0].m_nIndices[2], 0);
    EXPECT_EQ(m.m_triangles[1].m_tIndices[0], 0);
}

// Many materials and material-use statements: looked up by name, the first
// of equal names as a search from the front would find it.
TEST(ObjReader, MaterialLookupTakesTheFirstOfEqualNames)
{
    ScratchDir dir;
    // red is defined twice; after the default at 0 the library gives materials 1 to 3, so usemtl
    // red must find 1, not 3, and usemtl default finds 0.
    dir.Write("m.mtl", "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\nnewmtl red\nKd 0.5 0 0\n");
    const std::string path =
        dir.Write("m.obj", "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\nusemtl blue\nf 1 2 3\n"
                           "usemtl default\nf 1 2 3\n");
    IO::CAccessObj reader;
    ASSERT_TRUE(reader.objReadOBJ(path.c_str()));
    const IO::COBJmodel& m = *reader.Model();
    EXPECT_EQ(m.m_triangles[0].m_material, 1);
    EXPECT_EQ(m.m_triangles[1].m_material, 2);
    EXPECT_EQ(m.m_triangles[2].m_material, 0);
}

// A file whose only line ends are CR (old Mac) reads as the lines it shows.
TEST(ObjReader, CrOnlyLineEndsAreLineEnds)
{
    ScratchDir dir;
    // No LF anywhere, so all four statements must be split at the lone CRs for three vertices and
    // one face to be read.
    const std::string path = dir.Write("cr.obj", "v 0 0 0\rv 1 0 0\rv 0 1 0\rf 1 2 3\r");
    IO::CAccessObj reader;
    ASSERT_TRUE(reader.objReadOBJ(path.c_str()));
    EXPECT_EQ(reader.Model()->m_nVertices, 3);
    EXPECT_EQ(reader.Model()->m_nTriangles, 1);
}
