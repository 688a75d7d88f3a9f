// Window-space selection on a triangle mesh with an explicit camera: the
// view's perspective (60 degrees, square 200 x 200 viewport) with the eye at
// (0, 0, 2) looking at the origin, so the origin projects to (100, 100) and
// the plane z = 0 maps x -> 100 + 86.6 x.
#include "geometry/ScreenProjection.h"
#include "geometry/TriMesh.h"
#include "geometry/TriMeshSelect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

ScreenProjection ViewCamera()
{
    ScreenProjection p;
    const double f = 1.0 / std::tan(30.0 * M_PI / 180.0), zNear = 0.01, zFar = 100.0;
    for (double& m : p.m_projection)
        m = 0.0;
    p.m_projection[0] = f;
    p.m_projection[5] = f;
    p.m_projection[10] = (zFar + zNear) / (zNear - zFar);
    p.m_projection[11] = -1.0;
    p.m_projection[14] = 2.0 * zFar * zNear / (zNear - zFar);
    p.m_modelView[14] = -2.0;  // eye at z = 2
    p.m_viewport[2] = 200;
    p.m_viewport[3] = 200;
    return p;
}

struct Face {
    int a, b, c;
};

// A mesh holding just what selection reads: positions, corners, centres.
void Fill(Tri::CTriMesh& mesh, const std::vector<Vector3>& positions,
          const std::vector<Face>& faces)
{
    mesh.ClearData();
    mesh.m_nVertices = static_cast<int>(positions.size());
    mesh.m_pVertices = new Tri::CVertex[positions.size()];
    for (size_t i = 0; i < positions.size(); ++i)
        mesh.m_pVertices[i].m_position = positions[i];
    mesh.m_nTriangles = static_cast<int>(faces.size());
    mesh.m_pTriangles = new Tri::CTriangle[faces.size()];
    for (size_t i = 0; i < faces.size(); ++i) {
        Tri::CTriangle& t = mesh.m_pTriangles[i];
        const int corners[3] = {faces[i].a, faces[i].b, faces[i].c};
        Vector3 sum;
        for (int k = 0; k < 3; ++k) {
            t.m_vIdx[k] = corners[k];
            if (corners[k] >= 0 && corners[k] < mesh.m_nVertices)
                sum += positions[corners[k]];
        }
        t.m_center = sum * (1.0f / 3.0f);
    }
}

std::vector<int> SelectedVertices(const Tri::CTriMesh& mesh)
{
    std::vector<int> out;
    for (int i = 0; i < mesh.m_nVertices; ++i)
        if (mesh.m_pVertices[i].m_bSelected)
            out.push_back(i);
    return out;
}

std::vector<int> SelectedFaces(const Tri::CTriMesh& mesh)
{
    std::vector<int> out;
    for (int i = 0; i < mesh.m_nTriangles; ++i)
        if (mesh.m_pTriangles[i].m_bSelected)
            out.push_back(i);
    return out;
}

TEST(ScreenProjection, MatchesTheViewCameraAndRefusesPointsBehindTheEye)
{
    const ScreenProjection camera = ViewCamera();
    WindowPoint w;
    ASSERT_TRUE(camera.Project(Vector3(0.0f, 0.0f, 0.0f), &w));
    EXPECT_DOUBLE_EQ(w.x, 100.0);
    EXPECT_DOUBLE_EQ(w.y, 100.0);
    ASSERT_TRUE(camera.Project(Vector3(1.0f, 0.0f, 0.0f), &w));
    EXPECT_NEAR(w.x, 100.0 + 100.0 * std::sqrt(3.0) / 2.0, 1e-4);
    // Behind the eye a plain projection would mirror the point onto the
    // middle of the view.
    EXPECT_FALSE(camera.Project(Vector3(0.0f, 0.0f, 3.0f), &w));
    EXPECT_FALSE(camera.Project(Vector3(0.0f, 0.0f, 2.0f), &w));
}

class RegionSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 0 origin -> (100, 100); 1 -> (143.3, 100); 2 -> (100, 143.3);
        // 3 behind the eye.
        Fill(mesh, {{0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 3.0f}},
             {{0, 1, 2}, {3, 1, 2}});
    }
    Tri::CTriMesh mesh;
    const ScreenProjection camera = ViewCamera();
};

TEST_F(RegionSelection, RectangleIsStrictOnEverySide)
{
    const struct {
        int x0, y0, x1, y1;
        std::vector<int> selected;
    } cases[] = {
        {100, 50, 150, 150, {1}},      // 0 and 2 lie on the left side
        {99, 50, 150, 150, {0, 1, 2}},
        {150, 150, 99, 50, {0, 1, 2}},  // corners in either order
        {99, 99, 120, 101, {0}},
        {100, 0, 100, 200, {}},        // zero width
        {0, 100, 200, 100, {}},        // zero height
        {0, 0, 200, 200, {0, 1, 2}},   // never the point behind the eye
    };
    for (const auto& c : cases) {
        mesh.ClearAllSelections();
        Tri::SelectVerticesInRect(mesh, camera, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(SelectedVertices(mesh), c.selected)
            << "rect " << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    }
}

TEST_F(RegionSelection, RepeatingAddsNothingAndAnotherRegionAdds)
{
    EXPECT_EQ(Tri::SelectVerticesInRect(mesh, camera, 90, 90, 110, 110), 1);
    EXPECT_EQ(Tri::SelectVerticesInRect(mesh, camera, 90, 90, 110, 110), 0);
    EXPECT_EQ(Tri::SelectVerticesInRect(mesh, camera, 130, 90, 160, 110), 1);
    EXPECT_EQ(SelectedVertices(mesh), (std::vector<int>{0, 1}));
}

TEST_F(RegionSelection, CircleIsStrictAndZeroRadiusSelectsNothing)
{
    const struct {
        int cx, cy, px, py;
        std::vector<int> selected;
    } cases[] = {
        {100, 100, 100, 100, {}},      // radius 0, even the point at the centre
        {100, 100, 103, 104, {0}},     // radius 5
        {95, 100, 95, 105, {}},        // the origin exactly on the circle
        {95, 100, 95, 106, {0}},
        {100, 100, 150, 100, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        mesh.ClearAllSelections();
        Tri::SelectVerticesInCircle(mesh, camera, c.cx, c.cy, c.px, c.py);
        EXPECT_EQ(SelectedVertices(mesh), c.selected)
            << "circle " << c.cx << "," << c.cy << " through " << c.px << "," << c.py;
    }
}

TEST_F(RegionSelection, FacesAreTestedByTheirCentres)
{
    // Face 0's centre projects near (114.4, 114.4); face 1 has a corner
    // behind the eye and its centre lies on the eye plane side too.
    Tri::SelectFacesInRect(mesh, camera, 110, 110, 120, 120);
    EXPECT_EQ(SelectedFaces(mesh), std::vector<int>{0});
    EXPECT_TRUE(SelectedVertices(mesh).empty());
    mesh.ClearAllSelections();
    Tri::SelectFacesInCircle(mesh, camera, 114, 114, 114, 114);
    EXPECT_TRUE(SelectedFaces(mesh).empty());
    Tri::SelectFacesInCircle(mesh, camera, 114, 114, 116, 114);
    EXPECT_EQ(SelectedFaces(mesh), std::vector<int>{0});
}

// Two triangles of the same outline, the second 0.5 closer to the eye.
void FillStack(Tri::CTriMesh& mesh, bool frontFirst)
{
    std::vector<Vector3> back = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}};
    std::vector<Vector3> front = back;
    for (Vector3& p : front)
        p.z = 0.5f;
    std::vector<Vector3> all = frontFirst ? front : back;
    const std::vector<Vector3>& second = frontFirst ? back : front;
    all.insert(all.end(), second.begin(), second.end());
    Fill(mesh, all, {{0, 1, 2}, {3, 4, 5}});
}

TEST(PickSingle, FrontMostFaceWinsWhateverTheOrder)
{
    const ScreenProjection camera = ViewCamera();
    for (bool frontFirst : {false, true}) {
        Tri::CTriMesh mesh;
        FillStack(mesh, frontFirst);
        const int front = frontFirst ? 0 : 1;
        EXPECT_EQ(Tri::PickSingle(mesh, camera, 100, 100, false), front);
        EXPECT_EQ(SelectedFaces(mesh), std::vector<int>{front});
        EXPECT_TRUE(SelectedVertices(mesh).empty());
    }
}

TEST(PickSingle, VertexIsTheNearCornerOfTheHitFace)
{
    const ScreenProjection camera = ViewCamera();
    Tri::CTriMesh mesh;
    // Corners at (100, 100), (186.6, 100), (100, 186.6).
    Fill(mesh, {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}, {{0, 1, 2}});

    EXPECT_EQ(Tri::PickSingle(mesh, camera, 110, 110, true), 0);  // 200 px^2 away
    EXPECT_EQ(SelectedVertices(mesh), std::vector<int>{0});
    EXPECT_TRUE(SelectedFaces(mesh).empty());

    mesh.ClearAllSelections();
    EXPECT_EQ(Tri::PickSingle(mesh, camera, 160, 105, true), 1);  // 26.6^2 + 5^2 < 1000
    mesh.ClearAllSelections();
    // Inside the face but every corner farther than sqrt(1000) pixels.
    EXPECT_EQ(Tri::PickSingle(mesh, camera, 130, 130, true), -1);
    EXPECT_TRUE(SelectedVertices(mesh).empty());
    EXPECT_EQ(Tri::PickSingle(mesh, camera, 130, 130, false), 0);
}

TEST(PickSingle, MissesChangeNothing)
{
    const ScreenProjection camera = ViewCamera();
    Tri::CTriMesh mesh;
    Fill(mesh, {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {9.0f, 9.0f, 0.0f}},
         {{0, 1, 2}, {0, 1, 7}});  // face 1 names a vertex that does not exist
    const struct {
        int x, y;
    } misses[] = {{90, 90}, {100, 100} /* on the corner: not strictly inside */, {199, 199}};
    for (const auto& m : misses) {
        EXPECT_EQ(Tri::PickSingle(mesh, camera, m.x, m.y, false), -1) << m.x << "," << m.y;
        EXPECT_EQ(Tri::PickSingle(mesh, camera, m.x, m.y, true), -1) << m.x << "," << m.y;
    }
    EXPECT_TRUE(SelectedFaces(mesh).empty());
    EXPECT_TRUE(SelectedVertices(mesh).empty());
}

TEST(PickSingle, EmptyMeshPicksNothing)
{
    Tri::CTriMesh mesh;
    EXPECT_EQ(Tri::PickSingle(mesh, ViewCamera(), 100, 100, true), -1);
    EXPECT_EQ(Tri::SelectVerticesInRect(mesh, ViewCamera(), 0, 0, 200, 200), 0);
    EXPECT_EQ(Tri::SelectFacesInCircle(mesh, ViewCamera(), 100, 100, 0, 0), 0);
}

}  // namespace
