// The "Features" tab's commands on a scratch folder of models: the option
// parsing shared by panel and batch tool, standard features with their files
// and the memory check that skips one model and goes on, every patch
// histogram, graph and minimal rule file from value files beside the models,
// and Tri-Load's display switches.
#include "workbench/FeatureCommands.h"

#include "coseg/CoSeg.h"
#include "coseg/GeodesicFeatures.h"
#include "workbench/SegCommandFixture.h"

#include <cmath>
#include <sstream>

namespace {

using segcmd::withoutSummaries;

// The text is trimmed of surrounding spaces and must be a whole positive integer that fits. Empty,
// zero, negative, trailing characters and overflow all give 100.
TEST(FeatureOptions, DimensionFallsBackTo100)
{
    struct Case {
        const char* text;
        int dim;
    };
    for (const Case& c : {Case{"100", 100}, Case{"", 100}, Case{"0", 100}, Case{"abc", 100}, Case{"-5", 100},
                          Case{" 12 ", 12}, Case{"7x", 100}, Case{"99999999999", 100}, Case{"30", 30}})
        EXPECT_EQ(ParseFeatureDimension(c.text), c.dim) << '"' << c.text << '"';
}

// Axis names are matched exactly in upper case, with indices X = 0, Y = 1, Z = 2. A failed parse
// leaves the output variable unchanged, as the Z check shows, and the default options use Y.
TEST(FeatureOptions, ComboItemsAndTheirCodes)
{
    struct AxisCase {
        const char* text;
        UpRightAxis axis;
        int index;
    };
    for (const AxisCase& c : {AxisCase{"Y", UpRightAxis::Y, 1}, AxisCase{"X", UpRightAxis::X, 0},
                              AxisCase{"Z", UpRightAxis::Z, 2}}) {
        UpRightAxis axis = UpRightAxis::Y;
        EXPECT_TRUE(ParseUpRightAxis(c.text, axis));
        EXPECT_EQ(axis, c.axis);
        EXPECT_EQ(UpRightAxisIndex(axis), c.index);
        EXPECT_STREQ(UpRightAxisText(axis), c.text);
    }
    UpRightAxis axis = UpRightAxis::Z;
    EXPECT_FALSE(ParseUpRightAxis("y", axis));
    EXPECT_EQ(axis, UpRightAxis::Z);
    EXPECT_EQ(CalcStdFeatureOptions().urAxis, UpRightAxis::Y);
    NormStyle style = NormStyle::Mean;
    EXPECT_TRUE(ParseNormStyle("Uniform", style));
    EXPECT_EQ(style, NormStyle::Uniform);
    EXPECT_FALSE(ParseNormStyle("Median", style));
}

// An open strip of n quads (2n triangles, 2n + 2 vertices) waving along x.
segtest::MeshShape bumpyStrip(int n)
{
    // Heights follow 0.3·sin(i) at n + 1 profile points. For example, n = 20 gives 42 vertices, as
    // the memory test relies on.
    std::vector<std::pair<float, float>> profile;
    for (int i = 0; i <= n; ++i)
        profile.push_back({float(i), 0.3f * std::sin(float(i))});
    return segtest::strip(profile);
}

class FeatureCommand : public segcmd::SegCommandTest {
protected:
    // The values cycle 0..6 times scale. values(6) gives 0..5, and Tri-Load shows these as 0 at
    // the first triangle and 1 at the last.
    std::string values(int count, float scale = 1.0f)
    {
        std::ostringstream s;
        for (int i = 0; i < count; ++i)
            s << scale * float(i % 7) << "\n";
        return s.str();
    }
    void patches(Tri::CTriMesh& mesh, int count)
    {
        // Integer division splits the triangles into equal runs: 12 triangles and 3 patches give
        // labels 0,0,0,0,1,1,1,1,2,2,2,2.
        for (int t = 0; t < mesh.m_nTriangles; ++t)
            mesh.m_pTriangles[t].m_label = t * count / mesh.m_nTriangles;
        // Setting the patch count is what makes the patch commands see patch information.
        mesh.m_nPatches = count;
    }
};

TEST_F(FeatureCommand, NothingToWorkOnFailsWithOneLine)
{
    CalcStdFeatureOptions options;
    options.agd = true;
    SegCommandResult result;
    const std::string out = console([&] { result = cmdCalcStdFeature(wb, options); });
    EXPECT_FALSE(result.ok);
    // The options header prints 2 for each ticked box and 0 otherwise, before the error, and the
    // closing line is printed even though nothing ran.
    EXPECT_EQ(out,
              " # coseg: Calculate Standard Features:\n   SDF = 0, GCuvr = 0, AGD = 2, SC = 0, CG = 0, UR = 0\n"
              "  $$ ERROR: no model is loaded; nothing calculated!\n # calculation is finished!\n\n");
    CalcPtchFeatureOptions ptch;
    ptch.graph = true;
    EXPECT_FALSE(cmdCalcPtchFeature(wb, ptch).ok);
    EXPECT_FALSE(cmdLoadTriFeature(wb, {}, dir.file("x.txt")).ok);
}

// The CG and UR boxes start the conformal-factor and up-right commands, in
// that order after AGD/SC, for every model.
TEST_F(FeatureCommand, StandardCgAndUrWriteTheirValueFiles)
{
    load(writeModel("cube.off", segtest::cube()));
    load(writeModel("strip.off", bumpyStrip(5)));
    CalcStdFeatureOptions options;
    options.cg = options.ur = true;
    options.urAxis = UpRightAxis::Z;
    SegCommandResult result;
    // The CG header must come before the UR header, as the test checks with EXPECT_LT.
    const std::string out = withoutSummaries(console([&] { result = cmdCalcStdFeature(wb, options); }));
    EXPECT_TRUE(result.ok) << result.note;
    const std::size_t cg = out.find(" # coseg: Calculate Std. CG\n");
    const std::size_t ur = out.find(" # coseg: Calculate standard UR(NOT perfect)...\n");
    ASSERT_NE(cg, std::string::npos) << out;
    ASSERT_NE(ur, std::string::npos) << out;
    EXPECT_LT(cg, ur);
    // Each file holds one value per triangle, each in [0, 1]: 12 for the cube and 10 for the
    // five-quad strip.
    for (const char* name : {"cube.cg.txt", "cube.ur.txt", "strip.cg.txt", "strip.ur.txt"}) {
        ASSERT_TRUE(exists(name)) << name;
        std::istringstream values(read(name));
        int count = 0;
        for (float v; values >> v; ++count)
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << name << ": " << v;
        EXPECT_EQ(count, std::string(name).rfind("cube", 0) == 0 ? 12 : 10) << name;
    }
}

TEST_F(FeatureCommand, StandardAgdAndScForEveryModelFromOneMatrix)
{
    load(writeModel("cube.off", segtest::cube()));
    load(writeModel("strip.off", bumpyStrip(5)));
    CalcStdFeatureOptions options;
    options.agd = options.sc = true;
    options.sdf = true;  // disabled in the panel: printed, starts nothing
    SegCommandResult result;
    const std::string out = console([&] { result = cmdCalcStdFeature(wb, options); });
    EXPECT_TRUE(result.ok) << result.note;
    // Checking rfind at position 0 asks that the output begin with this text: one distance matrix
    // is computed first, and both AGD and SC are derived from it.
    EXPECT_EQ(out.rfind(" # coseg: Calculate Standard Features:\n"
                        "   SDF = 2, GCuvr = 0, AGD = 2, SC = 2, CG = 0, UR = 0\n"
                        " # coseg: Calculate std. AGD(without normalized) and std. SC(5, 6)\n"
                        "  - current model title = cube\n  * Calculate geodesic distance matrix ... \n",
                        0),
              0u)
        << out;
    EXPECT_NE(out.find("  - current model title = strip\n"), std::string::npos);
    EXPECT_NE(out.find("  - Time = 0\n # calculation is finished!\n\n"), std::string::npos) << out;

    // One value per triangle; 30 counts per triangle summing to F - 1.
    std::istringstream agd(read("cube.agd.txt"));
    int lines = 0;
    for (std::string line; std::getline(agd, line); ++lines)
        EXPECT_GT(std::stof(line), 0.0f);
    EXPECT_EQ(lines, 12);
    std::istringstream sc(read("strip_stdsc_30.txt"));
    std::vector<float> counts;
    for (float v; sc >> v;)
        counts.push_back(v);
    ASSERT_EQ(counts.size(), 10u * 30u);
    for (int t = 0; t < 10; ++t) {
        float sum = 0;
        for (int b = 0; b < 30; ++b)
            sum += counts[t * 30 + b];
        // The strip has 10 triangles, so each row sums to 9.
        EXPECT_EQ(sum, 9.0f);
    }
    EXPECT_EQ(read("strip_stdsc_30.txt").back(), '0');  // one line, no line break

    // The separate commands write the same files.
    const std::string agdBefore = read("cube.agd.txt"), scBefore = read("cube_stdsc_30.txt");
    // AGD alone, then SC alone, must rewrite the cube's files byte for byte.
    options.sc = false;
    console([&] { result = cmdCalcStdFeature(wb, options); });
    options.sc = true;
    options.agd = false;
    console([&] { result = cmdCalcStdFeature(wb, options); });
    EXPECT_EQ(read("cube.agd.txt"), agdBefore);
    EXPECT_EQ(read("cube_stdsc_30.txt"), scBefore);
}

TEST_F(FeatureCommand, AModelWithoutMemoryForItsMatrixIsSkippedAndTheOthersGoOn)
{
    load(writeModel("big.off", bumpyStrip(20)));  // 42 vertices
    load(writeModel("cube.off", segtest::cube()));  // 8 vertices
    GeoFeatures::SetAvailableMemoryOverride(1000);   // room for the cube's matrix only
    CalcStdFeatureOptions options;
    options.agd = options.sc = true;
    SegCommandResult result;
    const std::string out = console([&] { result = cmdCalcStdFeature(wb, options); });
    // The override is reset right after the call so it cannot leak into later tests.
    GeoFeatures::SetAvailableMemoryOverride(0);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(out.find("not enough memory for the distance matrix of big"), std::string::npos) << out;
    EXPECT_FALSE(exists("big.agd.txt"));
    EXPECT_FALSE(exists("big_stdsc_30.txt"));
    EXPECT_TRUE(exists("cube.agd.txt"));
    EXPECT_TRUE(exists("cube_stdsc_30.txt"));
}

TEST_F(FeatureCommand, EveryPatchFileFromTheValueFilesBesideTheModels)
{
    load(writeModel("strip.off", bumpyStrip(6)));  // 12 triangles, 14 vertices
    patches(current(), 3);
    for (const char* suffix : {".sdf.txt", ".agd.txt", ".gcurv.txt", ".cg.txt", ".ur.txt"})
        writeFile(std::string("strip") + suffix, values(12, suffix == std::string(".gcurv.txt") ? 0.05f : 1.0f));
    writeFile("strip.mincurv", values(14));
    CalcPtchFeatureOptions options;
    // "abc" falls back to 100, which is why the output names end in _100.
    options.dim = ParseFeatureDimension("abc");
    options.sdf = options.lps = options.gcurv = options.agd = options.sc = options.cg = options.ur = options.graph =
        options.mr = true;
    SegCommandResult result;
    const std::string out = withoutSummaries(console([&] { result = cmdCalcPtchFeature(wb, options); }));
    EXPECT_TRUE(result.ok) << result.note;
    for (const char* name : {"strip_3_logsdf_100.txt", "strip_3_curv_100.txt", "strip_3_logagd_100.txt",
                             "strip_3_cg_100.txt", "strip_3_ur_100.txt", "strip_3.pc", "strip_3.mr"})
        EXPECT_TRUE(exists(name)) << name;
    // LPS uses its own dimension of 3 rather than 100.
    EXPECT_TRUE(exists("strip_3_lps_3.txt"));
    // The headers in the sub-command order, SDF with its value count.
    std::vector<std::string> order = {
        "   SDF = 2, LPS = 2, GCuvr = 2, AGD = 2, SC = 2, CG = 2, UR = 2, Graph = 2, MinimalRule = 2\n",
        " # coseg: Calculate patch SDF(#Dim = 100, with log-normalization)\n  - current model title = strip\n"
        "  * Load features ... finished!\n12\n  * Feature Matrix: SDF - Shape Diameter Function\n",
        " # coseg: Calculate patch LPS(#Dim = 3)\n  - current model title = strip\n"
        "  * Feature Matrix: LPS - Linear Planar Sphere\n",
        " # coseg: Calculate patch Gaussian Curvature(#Dim = 100)\n",
        "  * Feature Matrix: AGD - Average Geodesic Distance\n",
        " # coseg: Calculate patch CG(#Dim = 100)\n", " # coseg: Calculate patch Up-Right(#Dim = 100)\n",
        " # coseg: Get patch-based graph.\n", "14\n # calculation is finished!\n\n"};
    std::size_t at = 0;
    // Each search starts after the previous match, so the parts must appear in this order.
    for (const std::string& part : order) {
        const std::size_t found = out.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n--- in ---\n" << out;
        at = found + part.size();
    }
    // Rows sum to the patch sizes (4 triangles each), values on one line.
    std::istringstream m(read("strip_3_cg_100.txt"));
    std::vector<float> counts;
    for (float v; m >> v;)
        counts.push_back(v);
    ASSERT_EQ(counts.size(), 300u);
    for (int p = 0; p < 3; ++p) {
        float sum = 0;
        for (int b = 0; b < 100; ++b)
            sum += counts[p * 100 + b];
        EXPECT_EQ(sum, 4.0f);
    }
    // The three patches lie in a row along the strip, so the graph links 0–1 and 1–2 but not 0–2.
    EXPECT_EQ(read("strip_3.pc"), "0 1\n1 2\n");
}

TEST_F(FeatureCommand, MissingValuesOrPatchesWriteNothingAndFail)
{
    load(writeModel("strip.off", bumpyStrip(6)));
    CalcPtchFeatureOptions options;
    options.dim = 10;
    options.sdf = options.cg = options.graph = true;
    SegCommandResult result;
    std::string out = console([&] { result = cmdCalcPtchFeature(wb, options); });
    EXPECT_FALSE(result.ok);
    // Without patch labels, each requested output reports its own message.
    EXPECT_NE(out.find("strip has no patch information!"), std::string::npos) << out;
    EXPECT_NE(out.find("\n $ ERROR: NO patch information!\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  - strip has no patch information; skipped\n"), std::string::npos) << out;

    patches(current(), 2);
    // With two patches, CG is one value short and SDF has no file, so both histograms fail. The
    // graph needs no value file and is still written.
    writeFile("strip.cg.txt", values(11));  // one value short
    out = console([&] { result = cmdCalcPtchFeature(wb, options); });
    EXPECT_FALSE(result.ok);
    EXPECT_NE(out.find("Cannot open"), std::string::npos) << out;  // no .sdf.txt
    EXPECT_NE(out.find("Wrong! (CCoSeg::calcScalarFeatureHistogramMatrix())"), std::string::npos) << out;
    EXPECT_FALSE(exists("strip_2_logsdf_10.txt"));
    EXPECT_FALSE(exists("strip_2_cg_10.txt"));
    EXPECT_TRUE(exists("strip_2.pc"));
}

// A value file longer than the model's triangle count is read whole: the
// histogram normalises over every value and bins the first F, and the
// console names the file with both counts; the command fails.
TEST_F(FeatureCommand, ALongerValueFileIsReadWholeAndReported)
{
    load(writeModel("strip.off", bumpyStrip(6)));  // 12 triangles
    patches(current(), 2);
    // The first 13 values lie in [0, 1]; value 14 (100) stretches the range,
    // so normalised over the whole list the first 12 all fall into bin 0.
    std::string text;
    // The values i/11 run evenly from 0 to 1.
    for (int i = 0; i < 12; ++i)
        text += std::to_string(i / 11.0) + "\n";
    writeFile("strip.cg.txt", text + "0.5\n100\n");
    CalcPtchFeatureOptions options;
    options.dim = 10;
    options.cg = true;
    SegCommandResult result;
    const std::string out = console([&] { result = cmdCalcPtchFeature(wb, options); });
    EXPECT_FALSE(result.ok);
    EXPECT_NE(out.find("  $$ ERROR: " + dir.file("strip.cg.txt") + " holds 14 values for the 12 triangles of strip!\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Wrong! (CCoSeg::calcScalarFeatureHistogramMatrix())"), std::string::npos) << out;
    std::istringstream m(read("strip_2_cg_10.txt"));
    std::vector<float> counts;
    for (float v; m >> v;)
        counts.push_back(v);
    ASSERT_EQ(counts.size(), 20u);
    // Each row holds 10 bins, so counts[0] and counts[10] are bin 0 of patch 0 and patch 1.
    EXPECT_EQ(counts[0] + counts[10], 12.0f) << "all twelve triangles in bin 0: normalised over all 14 values";
}

// With AGD and SC together, each output is checked on its own: a refused
// one is reported and the other is still written.
TEST_F(FeatureCommand, ARefusedAgdOrScOutputDoesNotDropTheOther)
{
    load(writeModel("cube.off", segtest::cube()));
    CalcStdFeatureOptions options;
    options.agd = options.sc = true;
    for (const std::string refused : {"cube.agd.txt", "cube_stdsc_30.txt"}) {
        SCOPED_TRACE(refused);
        const std::string other = refused == "cube.agd.txt" ? "cube_stdsc_30.txt" : "cube.agd.txt";
        // Removing the other file first means its presence afterwards proves it was written in
        // this pass.
        std::filesystem::remove(dir.file(other));
        writeFile(refused, "keep\n");
        // Recording the refused path as the model's segmentation is what makes the command protect
        // it.
        wb.RememberSegFile(&current(), dir.file(refused));  // a segmentation file the user loaded
        SegCommandResult result;
        const std::string out = console([&] { result = cmdCalcStdFeature(wb, options); });
        EXPECT_FALSE(result.ok);
        EXPECT_NE(out.find(dir.file(refused) + " is the segmentation file"), std::string::npos) << out;
        EXPECT_EQ(read(refused), "keep\n");
        EXPECT_TRUE(exists(other)) << out;
    }
}

TEST_F(FeatureCommand, TriLoadShowsValuesAndAWrongCountChangesNothing)
{
    load(writeModel("strip.off", bumpyStrip(3)));  // 6 triangles
    Tri::CTriMesh& mesh = current();
    mesh.SetDisplayFlag(kShowLabelColors, true);
    writeFile("short.txt", values(5));
    SegCommandResult result;
    // Five values for six triangles: the load fails, and neither the flags nor the values change.
    console([&] { result = cmdLoadTriFeature(wb, {}, dir.file("short.txt")); });
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(mesh.GetDisplayFlag(kShowLabelColors));
    EXPECT_FALSE(mesh.GetDisplayFlag(kShowFaceValues));
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(mesh.m_pTriangles[t].m_value, 0.0f);

    writeFile("good.txt", values(6));
    console([&] { result = cmdLoadTriFeature(wb, {}, dir.file("good.txt")); });
    EXPECT_TRUE(result.ok);
    // A good load switches from label colours to face values, scaling the values so the ends read
    // 0 and 1.
    EXPECT_FALSE(mesh.GetDisplayFlag(kShowLabelColors));
    EXPECT_TRUE(mesh.GetDisplayFlag(kShowFaceValues));
    EXPECT_EQ(mesh.m_pTriangles[0].m_value, 0.0f);
    EXPECT_EQ(mesh.m_pTriangles[5].m_value, 1.0f);

    writeFile("good.mincurv", values(mesh.m_nVertices));
    LoadVrtFeatureOptions vrt;
    vrt.style = NormStyle::Uniform;
    const std::string out = console([&] { result = cmdLoadVrtFeature(wb, vrt, dir.file("good.mincurv")); });
    // The uniform style prints its name in upper case and then in lower case before loading, then
    // switches on the vertex-value display.
    EXPECT_EQ(out, "UNIFORM\nuniform\n  * Load features ... finished!\n");
    EXPECT_TRUE(mesh.GetDisplayFlag(kShowVertexValues));
}

TEST_F(FeatureCommand, AutoCalcRunsTheCheckedGroups)
{
    load(writeModel("cube.off", segtest::cube()));
    AutoCalcFeatureOptions options;
    options.standard = true;
    options.standardFeatures.agd = true;
    options.patchFeatures.graph = true;  // the patch group is not checked: not run
    SegCommandResult result;
    const std::string out = console([&] { result = cmdAutoCalcFeature(wb, options); });
    EXPECT_TRUE(result.ok) << result.note;
    // Std. = 2 and Ptch. = 0 show that only the ticked group runs; the patch options are ignored.
    EXPECT_EQ(out.rfind(" # coseg: Calculate features automatically:\n   Std. = 2, Ptch. = 0\n"
                        " # coseg: Calculate Standard Features:\n",
                        0),
              0u)
        << out;
    EXPECT_TRUE(exists("cube.agd.txt"));
    EXPECT_EQ(out.find("patch-based graph"), std::string::npos);
}

}  // namespace
