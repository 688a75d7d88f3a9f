// The model list: loading, navigation bounds, removal, clearing, saving and
// the selection code, on small meshes written by the tests.
#include "support/TempFiles.h"
#include "workbench/FileCommands.h"
#include "workbench/FeatureAlignCommands.h"
#include "coseg/FeatureAligner.h"

#include <gtest/gtest.h>

namespace {

using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

// SetUp writes three tetrahedron files m0, m1, m2 and starts capturing standard output for the
// whole test; a test that inspects output must end that capture and start a new one, and leave one
// running for TearDown to end.
class ModelListTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            paths.push_back(dir.file("m" + std::to_string(i) + ".off"));
            writeText(paths.back(), testsupport::tetrahedronOff(float(i)));
        }
        testing::internal::CaptureStdout();  // keep the summaries out of the log
    }
    void TearDown() override { testing::internal::GetCapturedStdout(); }

    void loadAll()
    {
        for (const std::string& p : paths)
            ASSERT_TRUE(wb.m_modelList.AddTriMesh(p.c_str(), kFormatOff));
    }
    std::string currentPath() const { return wb.m_modelList.GetCurrentModel()->GetFilePath(); }

    TempDir dir;
    std::vector<std::string> paths;
    Workbench wb;
};

TEST_F(ModelListTest, WorkbenchPublishesItsListWhileItLives)
{
    // The global points at the list of the newest Workbench; when `other` is destroyed it becomes
    // nullptr, not wb's list again.
    EXPECT_EQ(theModelList, &wb.m_modelList);
    {
        Workbench other;
        EXPECT_EQ(theModelList, &other.m_modelList);
    }
    EXPECT_EQ(theModelList, nullptr);
}

TEST_F(ModelListTest, EachLoadAppendsAndBecomesCurrent)
{
    CModelList& list = wb.m_modelList;
    // An empty list has no current model and index -1.
    EXPECT_FALSE(list.HasCurrentModel());
    EXPECT_EQ(list.GetCurrentIndex(), -1);
    loadAll();
    EXPECT_EQ(list.GetModelNum(), 3);
    // The last model loaded is current.
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    EXPECT_EQ(currentPath(), paths[2]);
}

TEST_F(ModelListTest, AFailedLoadLeavesListAndCurrentModelAlone)
{
    CModelList& list = wb.m_modelList;
    loadAll();
    // The face names vertex 7 while only 3 vertices exist, so the load fails; a missing file fails
    // too, and neither changes the list or the current model.
    writeText(dir.file("bad.off"), "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 7\n");
    EXPECT_FALSE(list.AddTriMesh(dir.file("bad.off").c_str(), kFormatOff));
    EXPECT_FALSE(list.AddTriMesh(dir.file("missing.off").c_str(), kFormatOff));
    EXPECT_EQ(list.GetModelNum(), 3);
    EXPECT_EQ(currentPath(), paths[2]);
}

TEST_F(ModelListTest, NavigationStopsAtBothEndsWithoutWrapping)
{
    CModelList& list = wb.m_modelList;
    loadAll();
    // Navigation does not wrap: forward from the last model and backward from the first both stay
    // put.
    list.NavigateForward();  // already last
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    EXPECT_EQ(currentPath(), paths[2]);
    list.NavigateBackward();
    list.NavigateBackward();
    EXPECT_EQ(currentPath(), paths[0]);
    list.NavigateBackward();  // a third step keeps the first
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_EQ(currentPath(), paths[0]);
    list.NavigateForward();
    EXPECT_EQ(currentPath(), paths[1]);
}

TEST_F(ModelListTest, GetModelClampsItsIndex)
{
    loadAll();
    // Out-of-range indices clamp: -5 gives the first model, 99 the last.
    EXPECT_EQ(std::string(wb.m_modelList.GetModel(-5)->GetFilePath()), paths[0]);
    EXPECT_EQ(std::string(wb.m_modelList.GetModel(99)->GetFilePath()), paths[2]);
}

TEST_F(ModelListTest, RemoveLastModelMakesThePreviousOneCurrent)
{
    CModelList& list = wb.m_modelList;
    loadAll();
    // Removing the last model makes the one before it current.
    list.RemoveLastModel();
    EXPECT_EQ(list.GetModelNum(), 2);
    EXPECT_EQ(currentPath(), paths[1]);
    list.RemoveLastModel();
    list.RemoveLastModel();
    EXPECT_EQ(list.GetModelNum(), 0);
    EXPECT_FALSE(list.HasCurrentModel());
    // On an empty list this is a no-op, and the index stays -1.
    list.RemoveLastModel();  // nothing left: nothing happens
    EXPECT_EQ(list.GetCurrentIndex(), -1);
}

TEST_F(ModelListTest, ClearAllEmptiesTheListWhicheverModelIsCurrent)
{
    loadAll();
    wb.m_modelList.NavigateBackward();
    wb.m_modelList.NavigateBackward();
    // The first model is made current so that clearing is tested when the current model is not the
    // last.
    CGeoModel* first = wb.m_modelList.GetCurrentModel();
    wb.RememberSegFile(first, "a.seg");
    wb.m_smpFilePaths = {"a.pts"};
    cmdClearAllModels(wb);
    EXPECT_EQ(wb.m_modelList.GetModelNum(), 0);
    EXPECT_EQ(wb.m_modelList.GetCurrentIndex(), -1);
    EXPECT_FALSE(wb.m_modelList.HasCurrentModel());
    EXPECT_TRUE(wb.RememberedSegFiles().empty());
    // Clearing forgets remembered segmentation files but keeps the sample-point paths.
    EXPECT_EQ(wb.m_smpFilePaths.size(), 1u);  // sample-point paths are kept
}

// Feature-alignment data sets load without any model; Clear All Models
// clears them all the same.
TEST_F(ModelListTest, ClearAllResetsTheAlignmentDataAlsoWithoutAModel)
{
    const std::string values = dir.file("values.txt");
    testsupport::writeText(values, "0.1 0.5 0.9\n");
    // Alignment data loads with no model in the list.
    EXPECT_TRUE(cmdAlignLoadData(wb, {values}).ok);
    ASSERT_EQ(wb.m_featureAligner->dataSets().size(), 1u);
    ASSERT_FALSE(wb.m_modelList.HasCurrentModel());
    cmdClearAllModels(wb);
    EXPECT_TRUE(wb.m_featureAligner->dataSets().empty());
}

TEST_F(ModelListTest, RenderSettingsBelongToEachModel)
{
    CModelList& list = wb.m_modelList;
    // With no model: render mode 0, light on, flags off.
    EXPECT_EQ(list.GetRenderMode(), 0);  // no model
    EXPECT_TRUE(list.IsLightOn());
    EXPECT_FALSE(list.GetDisplayFlag(kShowBoundingBox));
    loadAll();
    // These settings go to the current model, m2; m1 keeps smooth rendering and the light on.
    list.SetRenderMode(kRenderWireframe);
    list.SetDisplayFlag(kShowBoundingBox, true);
    list.SetLightOn(false);
    list.NavigateBackward();
    EXPECT_EQ(list.GetRenderMode(), kRenderSmooth);
    EXPECT_FALSE(list.GetDisplayFlag(kShowBoundingBox));
    EXPECT_TRUE(list.IsLightOn());
    list.NavigateForward();
    EXPECT_EQ(list.GetRenderMode(), kRenderWireframe);
    EXPECT_TRUE(list.GetDisplayFlag(kShowBoundingBox));
    EXPECT_FALSE(list.IsLightOn());
}

TEST_F(ModelListTest, SelectCodeIsElementTimesShape)
{
    CModelList& list = wb.m_modelList;
    // -2 is element -1 times shape 2.
    EXPECT_EQ(list.GetSelectCode(), -2);  // vertices by rectangle at start
    // The code is element times shape: element -1 or 1, shape 1 to 3; element 1 with shape 3 gives
    // 3.
    const int expected[2][3] = {{-1, -2, -3}, {1, 2, 3}};
    const int elements[2] = {-1, 1};
    for (int e = 0; e < 2; ++e)
        for (int shape = 1; shape <= 3; ++shape) {
            list.SetSelectElement(elements[e]);
            list.SetSelectShape(shape);
            EXPECT_EQ(list.GetSelectCode(), expected[e][shape - 1]);
        }
}

TEST_F(ModelListTest, SaveCurrentModelReportsTheResultDigit)
{
    CModelList& list = wb.m_modelList;
    // With no model, saving returns false.
    EXPECT_FALSE(list.SaveCurrentModel(dir.file("x.obj").c_str(), kFormatObj));  // no model
    loadAll();
    // Ends SetUp's capture, which holds the load summaries, and starts a fresh one that sees only
    // the save output.
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    bool written = false;
    // The return value says that a model was there to save; `written` says whether the file was
    // actually written.
    EXPECT_TRUE(list.SaveCurrentModel(dir.file("x.obj").c_str(), kFormatObj, &written));
    EXPECT_TRUE(written);
    EXPECT_TRUE(list.SaveCurrentModel(dir.file("no-such-dir/x.obj").c_str(), kFormatObj, &written));
    EXPECT_FALSE(written);
    // Each save prints its result digit, 1 for written and 0 for not, with no separator.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "10");
    // A capture is started again so that TearDown has one to end.
    testing::internal::CaptureStdout();
    EXPECT_EQ(readText(dir.file("x.obj")).substr(0, 2), "v ");
}

TEST_F(ModelListTest, OpenCommandSkipsEmptyNamesAndStopsAtAnUnsupportedSuffix)
{
    std::vector<bool> loads;
    // "" is skipped; paths[0] loads; missing.OFF is tried and fails; the .stl suffix stops the
    // command, so paths[1] is never tried and one model is loaded.
    const OpenFilesOutcome outcome =
        cmdOpenTriMeshes(wb, {}, {"", paths[0], dir.file("missing.OFF"), dir.file("mesh.stl"), paths[1]},
                         [&](bool loaded) { loads.push_back(loaded); });
    EXPECT_TRUE(outcome.stoppedAtUnsupportedSuffix);
    EXPECT_FALSE(outcome.ok);
    // Suffixes are matched in any case: the .OFF file is tried (and missing).
    EXPECT_EQ(loads, (std::vector<bool>{true, false}));
    EXPECT_EQ(wb.m_modelList.GetModelNum(), 1);
}

TEST_F(ModelListTest, OpenCommandReportsEachFailedLoadAndGoesOn)
{
    std::vector<bool> loads;
    // A failed load is reported through the callback and the note, and the next file is still
    // loaded.
    const OpenFilesOutcome outcome = cmdOpenTriMeshes(
        wb, {}, {dir.file("missing.off"), paths[0]}, [&](bool loaded) { loads.push_back(loaded); });
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.stoppedAtUnsupportedSuffix);
    EXPECT_EQ(loads, (std::vector<bool>{false, true}));
    EXPECT_NE(outcome.note.find("missing.off"), std::string::npos);
}

}  // namespace
