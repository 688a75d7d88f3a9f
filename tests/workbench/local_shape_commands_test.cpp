// The local-shape commands: the ".ur.txt" and ".cg.txt" files of a folder
// of models (console lines, values, a refused file that does not stop the
// others, nothing to work on), Change Axis with its options, and every
// later command on a mesh whose orientation was changed.
#include "coseg/CoSeg.h"
#include "coseg/ShapeMeshes.h"
#include "io/ValueFile.h"
#include "workbench/LocalShapeCommands.h"
#include "workbench/OverSegCommands.h"
#include "workbench/SegCommandFixture.h"
#include "workbench/SegFileCommands.h"

#include <algorithm>
#include <cmath>

namespace {

using segcmd::SegCommandTest;
using segcmd::withoutSummaries;

// Reads the values written by the commands, in file order, with 1u << 20 as the third argument to
// ReadFloatValues.
std::vector<float> readValues(const std::string& path)
{
    std::vector<float> values;
    IO::ReadFloatValues(path, values, 1u << 20);
    return values;
}

// Parsing ignores case ("y" gives Y), and any text that is not an axis name, including "", falls
// back to X; AxisName and ParseAxis round-trip for all three axes.
TEST(AxisText, ComboItemsAndFallback)
{
    EXPECT_EQ(ParseAxis("X"), Axis::X);
    EXPECT_EQ(ParseAxis("y"), Axis::Y);
    EXPECT_EQ(ParseAxis("Z"), Axis::Z);
    EXPECT_EQ(ParseAxis("W"), Axis::X);
    EXPECT_EQ(ParseAxis(""), Axis::X);
    for (Axis a : {Axis::X, Axis::Y, Axis::Z})
        EXPECT_EQ(ParseAxis(AxisName(a)), a);
    // The default options match the panel's initial state: both boxes unchecked, X to Y, direction
    // axis Y.
    const ChangeAxisOptions defaults;
    EXPECT_FALSE(defaults.changeAxis);
    EXPECT_FALSE(defaults.changeDirection);
    EXPECT_EQ(defaults.from, Axis::X);
    EXPECT_EQ(defaults.to, Axis::Y);
    EXPECT_EQ(defaults.directionAxis, Axis::Y);
}

class LocalShapeCommands : public SegCommandTest {
protected:
    // Two closed models of different shapes, loaded in this order.
    void loadTwoModels()
    {
        load(writeModel("egg.off", shapetest::ellipsoid(10, 14, 1.0f, 0.8f, 1.6f)));
        load(writeModel("bar.off", shapetest::ellipsoid(8, 12, 2.0f, 0.5f, 0.5f)));
    }
};

TEST_F(LocalShapeCommands, UpRightFilesForEveryModel)
{
    loadTwoModels();
    SegCommandResult result;
    // console() returns what the lambda printed on standard output.
    const std::string out = console([&] { calcStdUR(wb, 1, result); });
    EXPECT_TRUE(result.ok) << result.note;
    // rfind with start position 0 can only match at index 0, so this checks that the output begins
    // with the header and the egg's lines.
    EXPECT_EQ(out.rfind(" # coseg: Calculate standard UR(NOT perfect)...\n  - current model title = egg\n"
                        "    #base points = ",
                        0),
              0u)
        << out;
    EXPECT_NE(out.find("  - current model title = bar\n    #base points = "), std::string::npos) << out;
    // Each model gets its own file with one value per triangle, and the values span exactly 0 to
    // 1.
    for (int i = 0; i < 2; ++i) {
        const std::string name = i == 0 ? "egg.ur.txt" : "bar.ur.txt";
        ASSERT_TRUE(exists(name)) << name;
        const std::vector<float> values = readValues(dir.file(name));
        ASSERT_EQ(values.size(), static_cast<size_t>(model(i).m_nTriangles));
        EXPECT_EQ(*std::min_element(values.begin(), values.end()), 0.0f);
        EXPECT_EQ(*std::max_element(values.begin(), values.end()), 1.0f);
    }
    // "%f\n" lines, as every value file.
    EXPECT_EQ(read("egg.ur.txt").find('\n'), 8u);
}

TEST_F(LocalShapeCommands, ConformalFactorFilesForEveryModel)
{
    loadTwoModels();
    SegCommandResult result;
    const std::string out = console([&] { calcStdCG(wb, result); });
    EXPECT_TRUE(result.ok) << result.note;
    // The whole console text is compared: one header line and one title line per model, nothing
    // else.
    EXPECT_EQ(out,
              " # coseg: Calculate Std. CG\n  - current model title = egg\n"
              "  - current model title = bar\n");
    for (int i = 0; i < 2; ++i) {
        const std::string name = i == 0 ? "egg.cg.txt" : "bar.cg.txt";
        const std::vector<float> values = readValues(dir.file(name));
        ASSERT_EQ(values.size(), static_cast<size_t>(model(i).m_nTriangles)) << name;
        // Every value lies in [0, 1], and at least one is above 0, so the file is not all zeros.
        for (float v : values) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
        EXPECT_GT(*std::max_element(values.begin(), values.end()), 0.0f);
    }
}

TEST_F(LocalShapeCommands, ARefusedFileDoesNotStopTheNextModel)
{
    loadTwoModels();
    // egg.cg.txt is recorded as a segmentation file, so the command must refuse to overwrite it;
    // the content stays "1\n", the bar's file is still written, and the overall result is a
    // failure.
    wb.RememberSegFile(&model(0), dir.file("egg.cg.txt"));  // a segmentation file the user loaded
    writeFile("egg.cg.txt", "1\n");
    SegCommandResult result;
    const std::string out = console([&] { calcStdCG(wb, result); });
    EXPECT_FALSE(result.ok);
    EXPECT_NE(out.find("egg.cg.txt is"), std::string::npos) << out;
    EXPECT_EQ(read("egg.cg.txt"), "1\n");
    EXPECT_TRUE(exists("bar.cg.txt"));
}

TEST_F(LocalShapeCommands, NothingToWorkOnFails)
{
    SegCommandResult ur, cg, axis, orient;
    // With no model, each of the four commands prints its single error line and reports failure.
    EXPECT_EQ(console([&] { calcStdUR(wb, 1, ur); }), "  $$ ERROR: no model is loaded; no up-right values computed!\n");
    EXPECT_EQ(console([&] { calcStdCG(wb, cg); }), "  $$ ERROR: no model is loaded; no conformal factor computed!\n");
    EXPECT_EQ(console([&] { axis = cmdChangeAxis(wb, ChangeAxisOptions()); }),
              "  $$ ERROR: no model is loaded; nothing changed!\n");
    EXPECT_EQ(console([&] { orient = cmdChangeOrient(wb); }), "  $$ ERROR: no model is loaded; nothing changed!\n");
    for (const SegCommandResult* r : {&ur, &cg, &axis, &orient})
        EXPECT_FALSE(r->ok);
}

TEST_F(LocalShapeCommands, ChangeAxisFollowsItsOptions)
{
    // The positions are copied before any change so that each coordinate can be compared
    // afterwards.
    load(writeModel("tet.off", segtest::tetrahedron()));
    std::vector<Vector3> before;
    for (int v = 0; v < current().m_nVertices; ++v)
        before.push_back(current().m_pVertices[v].m_position);

    // The panel's initial states: both boxes unchecked, nothing happens.
    SegCommandResult result;
    // With both boxes unchecked, nothing is printed and the vertices keep their positions, yet the
    // command still succeeds.
    EXPECT_EQ(console([&] { result = cmdChangeAxis(wb, ChangeAxisOptions()); }), "");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(current().m_pVertices[1].m_position.x, before[1].x);

    ChangeAxisOptions options;
    options.changeAxis = true;
    options.from = Axis::X;
    options.to = Axis::Z;
    options.changeDirection = true;
    options.directionAxis = Axis::Y;
    // Axes print as 0, 1, 2 for X, Y, Z; swapping X with Z and reversing Y maps a vertex (a, b, c)
    // to (c, -b, a), as the loop below checks.
    EXPECT_EQ(console([&] { result = cmdChangeAxis(wb, options); }), "  fromAxis = 0, toAxis = 2\n  Axis = 1\n");
    EXPECT_TRUE(result.ok);
    for (int v = 0; v < current().m_nVertices; ++v) {
        EXPECT_EQ(current().m_pVertices[v].m_position.x, before[v].z);
        EXPECT_EQ(current().m_pVertices[v].m_position.y, -before[v].y);
        EXPECT_EQ(current().m_pVertices[v].m_position.z, before[v].x);
    }
}

// After the triangle orientation is flipped, over-segmentation, patch features, UR and CG values,
// the segment graph and both saves must all still work on the mesh.
TEST_F(LocalShapeCommands, EveryLaterCommandWorksAfterChangeOrient)
{
    load(writeModel("egg.off", shapetest::ellipsoid(10, 14, 1.0f, 0.8f, 1.6f)));
    Tri::CTriMesh& mesh = current();
    SegCommandResult result;
    console([&] { result = cmdChangeOrient(wb); });
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(mesh.IsValid());

    OverSegOptions overSeg;
    overSeg.numPatches = 6;
    console([&] { EXPECT_TRUE(cmdOverSegCompute(wb, overSeg).ok); });
    // The patch count is derived as the largest label plus 1; labels 0 to 5 give 6.
    mesh.m_nPatches = 0;  // as loading the patch file would set it
    for (int t = 0; t < mesh.m_nTriangles; ++t)
        mesh.m_nPatches = std::max(mesh.m_nPatches, mesh.m_pTriangles[t].m_label + 1);
    EXPECT_GT(mesh.m_nPatches, 0);
    for (int t = 0; t < mesh.m_nTriangles; ++t) {
        ASSERT_GE(mesh.m_pTriangles[t].m_label, 0);
        ASSERT_LT(mesh.m_pTriangles[t].m_label, mesh.m_nPatches);
    }
    std::vector<std::vector<float>> lps;
    // A return of 1 is taken as success, with one feature row per patch.
    console([&] { EXPECT_EQ(wb.m_coSeg->calcFeatureMatrix_LPS(&mesh, lps), 1); });
    EXPECT_EQ(lps.size(), static_cast<size_t>(mesh.m_nPatches));
    SegCommandResult features;
    console([&] {
        // Both commands write into the same result, so ok must still hold after the second.
        calcStdUR(wb, 2, features);
        calcStdCG(wb, features);
    });
    EXPECT_TRUE(features.ok) << features.note;
    EXPECT_EQ(readValues(dir.file("egg.cg.txt")).size(), static_cast<size_t>(mesh.m_nTriangles));
    console([&] {
        EXPECT_TRUE(wb.m_coSeg->saveSegGraph(&mesh, dir.file("egg.sc")));
        wb.m_coSeg->mergeTinyPatches(&mesh);
        wb.m_coSeg->adjustPartIdx(&mesh);
    });
    console([&] { EXPECT_TRUE(cmdSaveTriSeg(wb, dir.file("egg.seg")).ok); });
    EXPECT_TRUE(mesh.SaveModel(dir.file("egg-flipped.obj").c_str(), kFormatObj));
    // Changing it back restores the corner order the file had.
    console([&] { cmdChangeOrient(wb); });
    const auto shape = shapetest::ellipsoid(10, 14, 1.0f, 0.8f, 1.6f);
    for (int t = 0; t < mesh.m_nTriangles; ++t)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(mesh.m_pTriangles[t].m_vIdx[k], shape.triangles[t][k]);
}

}  // namespace
