// Selection of mesh vertices and faces in window space. The model's
// operations use the projection of the installed drawer (the GL matrices and
// viewport current at the call), so the caller sets the model-view matrix
// (camera times rotation) first; without a drawer they select nothing. There
// is no visibility test: hidden elements under the region are selected too.
// Selection only adds marks; ClearSelection removes them.
#include "geometry/TriMeshSelect.h"

#include "geometry/ModelDrawer.h"
#include "geometry/TriMesh.h"

namespace Tri {

namespace {

// Squared pixel distance under which a picked face's nearest corner becomes
// the picked vertex (about 31.6 pixels).
constexpr double kVertexPickRadiusSquared = 1000.0;

bool ValidCorners(const CTriMesh& mesh, const CTriangle& t)
{
    for (int k = 0; k < 3; ++k)
        if (t.m_vIdx[k] < 0 || t.m_vIdx[k] >= mesh.m_nVertices)
            return false;
    return true;
}

template <class Region>
int SelectVertices(CTriMesh& mesh, const ScreenProjection& projection, const Region& region)
{
    if (!mesh.m_pVertices)
        return 0;
    return SelectProjectedInside(
        projection, region, mesh.m_nVertices,
        [&](int i) -> const Vector3& { return mesh.m_pVertices[i].m_position; },
        [&](int i) -> bool& { return mesh.m_pVertices[i].m_bSelected; });
}

template <class Region>
int SelectFaces(CTriMesh& mesh, const ScreenProjection& projection, const Region& region)
{
    if (!mesh.m_pTriangles)
        return 0;
    return SelectProjectedInside(
        projection, region, mesh.m_nTriangles,
        [&](int i) -> const Vector3& { return mesh.m_pTriangles[i].m_center; },
        [&](int i) -> bool& { return mesh.m_pTriangles[i].m_bSelected; });
}

}  // namespace

int PickSingle(CTriMesh& mesh, const ScreenProjection& projection, int x, int y, bool vertex)
{
    if (!mesh.m_pTriangles || !mesh.m_pVertices)
        return -1;
    double bestDepth = 10000.0;
    int bestFace = -1, bestVertex = -1;
    for (int f = 0; f < mesh.m_nTriangles; ++f) {
        const CTriangle& t = mesh.m_pTriangles[f];
        WindowPoint centre;
        // The front-most hit is decided by the depth of the face centres.
        if (!ValidCorners(mesh, t) || !projection.Project(t.m_center, &centre) ||
            !(centre.depth < bestDepth))
            continue;
        WindowPoint corner[3];
        bool projected = true;
        for (int k = 0; k < 3; ++k)
            projected = projected &&
                        projection.Project(mesh.m_pVertices[t.m_vIdx[k]].m_position, &corner[k]);
        if (!projected || !StrictlyInsideTriangle(x, y, corner[0], corner[1], corner[2]))
            continue;
        bestFace = f;
        bestDepth = centre.depth;
        if (!vertex)
            continue;
        // The nearest corner of the hit face, if it is close enough to the
        // cursor; otherwise the previous best vertex stays.
        int nearest = 0;
        double nearestDist = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double dx = corner[k].x - x, dy = corner[k].y - y;
            const double d = dx * dx + dy * dy;
            if (k == 0 || d < nearestDist) {
                nearest = k;
                nearestDist = d;
            }
        }
        if (nearestDist < kVertexPickRadiusSquared)
            bestVertex = t.m_vIdx[nearest];
    }
    const int picked = vertex ? bestVertex : bestFace;
    if (picked < 0)
        return -1;
    if (vertex)
        mesh.m_pVertices[picked].m_bSelected = true;
    else
        mesh.m_pTriangles[picked].m_bSelected = true;
    return picked;
}

int SelectVerticesInRect(CTriMesh& mesh, const ScreenProjection& projection, int x0, int y0,
                         int x1, int y1)
{
    return SelectVertices(mesh, projection, WindowRect(x0, y0, x1, y1));
}

int SelectVerticesInCircle(CTriMesh& mesh, const ScreenProjection& projection, int x0, int y0,
                           int x1, int y1)
{
    return SelectVertices(mesh, projection, WindowCircle(x0, y0, x1, y1));
}

int SelectFacesInRect(CTriMesh& mesh, const ScreenProjection& projection, int x0, int y0, int x1,
                      int y1)
{
    return SelectFaces(mesh, projection, WindowRect(x0, y0, x1, y1));
}

int SelectFacesInCircle(CTriMesh& mesh, const ScreenProjection& projection, int x0, int y0,
                        int x1, int y1)
{
    return SelectFaces(mesh, projection, WindowCircle(x0, y0, x1, y1));
}

// The model's operations, with the projection the view draws with.

int CTriMesh::SelectSingle(int x, int y, bool vertex)
{
    const CModelDrawer* drawer = InstalledModelDrawer();
    return drawer ? PickSingle(*this, drawer->CurrentProjection(), x, y, vertex) : -1;
}

void CTriMesh::SelectVerticesInRect(int x0, int y0, int x1, int y1)
{
    if (const CModelDrawer* drawer = InstalledModelDrawer())
        Tri::SelectVerticesInRect(*this, drawer->CurrentProjection(), x0, y0, x1, y1);
}

void CTriMesh::SelectVerticesInCircle(int cx, int cy, int px, int py)
{
    if (const CModelDrawer* drawer = InstalledModelDrawer())
        Tri::SelectVerticesInCircle(*this, drawer->CurrentProjection(), cx, cy, px, py);
}

void CTriMesh::SelectFacesInCircle(int cx, int cy, int px, int py)
{
    if (const CModelDrawer* drawer = InstalledModelDrawer())
        Tri::SelectFacesInCircle(*this, drawer->CurrentProjection(), cx, cy, px, py);
}

void CTriMesh::SelectFacesInRect(int x0, int y0, int x1, int y1)
{
    if (const CModelDrawer* drawer = InstalledModelDrawer())
        Tri::SelectFacesInRect(*this, drawer->CurrentProjection(), x0, y0, x1, y1);
}

}  // namespace Tri
