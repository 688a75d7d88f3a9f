// The drawing seam: without an installed drawer a model draws nothing and
// selects nothing (the batch tool has no GL); with one, the model's draw
// calls reach it with the model itself, and picking applies the drawer's
// projection.
#include "geometry/ModelDrawer.h"

#include "geometry/MeshFixtures.h"
#include "geometry/PtCloud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every call; picks through an orthographic view of [-1, 1]^2 on a
// 200 x 200 viewport.
class RecordingDrawer : public CModelDrawer {
public:
    void DrawModel(const Tri::CTriMesh& mesh) override { record("mesh model", &mesh); }
    void DrawAttributes(const Tri::CTriMesh& mesh) override { record("mesh attributes", &mesh); }
    void DrawModel(const Pts::CPtCloud& cloud) override { record("cloud model", &cloud); }
    void DrawAttributes(const Pts::CPtCloud& cloud) override { record("cloud attributes", &cloud); }
    ScreenProjection CurrentProjection() const override
    {
        ScreenProjection p;
        p.m_projection[10] = -1.0;  // orthographic, looking down -z
        p.m_viewport[2] = 200;
        p.m_viewport[3] = 200;
        return p;
    }

    std::vector<std::string> calls;
    std::vector<const void*> models;

private:
    void record(const char* what, const void* model)
    {
        calls.push_back(what);
        models.push_back(model);
    }
};

class ModelDrawerSeam : public ::testing::Test {
protected:
    void SetUp() override { fixtures::buildMesh(mesh, fixtures::singleTriangle()); }
    void TearDown() override { SetModelDrawer(nullptr); }

    int selectedVertices() const
    {
        int n = 0;
        for (int i = 0; i < mesh.m_nVertices; ++i)
            n += mesh.m_pVertices[i].m_bSelected;
        return n;
    }

    Tri::CTriMesh mesh;
};

TEST_F(ModelDrawerSeam, WithoutADrawerNothingIsDrawnOrSelected)
{
    ASSERT_EQ(InstalledModelDrawer(), nullptr);
    mesh.DrawModel();
    mesh.DrawAttributes();
    EXPECT_EQ(mesh.SelectSingle(100, 100, false), -1);
    mesh.SelectVerticesInRect(0, 0, 200, 200);
    mesh.SelectFacesInCircle(100, 100, 0, 0);
    EXPECT_EQ(selectedVertices(), 0);
    EXPECT_FALSE(mesh.m_pTriangles[0].m_bSelected);
}

TEST_F(ModelDrawerSeam, DrawCallsReachTheInstalledDrawerWithTheModel)
{
    RecordingDrawer drawer;
    SetModelDrawer(&drawer);
    Pts::CPtCloud cloud;
    mesh.DrawModel();
    mesh.DrawAttributes();
    cloud.DrawModel();
    cloud.DrawAttributes();
    EXPECT_EQ(drawer.calls,
              (std::vector<std::string>{"mesh model", "mesh attributes", "cloud model", "cloud attributes"}));
    EXPECT_EQ(drawer.models, (std::vector<const void*>{&mesh, &mesh, &cloud, &cloud}));
    SetModelDrawer(nullptr);
    mesh.DrawModel();
    EXPECT_EQ(drawer.calls.size(), 4u);
}

TEST_F(ModelDrawerSeam, SelectionUsesTheDrawersProjection)
{
    RecordingDrawer drawer;
    SetModelDrawer(&drawer);
    // The whole viewport holds every vertex; an empty corner holds none.
    mesh.SelectVerticesInRect(-1, -1, 201, 201);
    EXPECT_EQ(selectedVertices(), mesh.m_nVertices);
    mesh.ClearAllSelections();
    mesh.SelectVerticesInRect(0, 0, 1, 1);
    EXPECT_EQ(selectedVertices(), 0);
}

}  // namespace
