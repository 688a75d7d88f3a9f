// The models' drawing entry points, forwarded to the installed drawer.
#include "geometry/ModelDrawer.h"

#include "geometry/PtCloud.h"
#include "geometry/TriMesh.h"

namespace {

CModelDrawer* g_drawer = nullptr;  // drawing runs on the GUI thread only

}  // namespace

void SetModelDrawer(CModelDrawer* drawer)
{
    g_drawer = drawer;
}

CModelDrawer* InstalledModelDrawer()
{
    return g_drawer;
}

void Tri::CTriMesh::DrawModel()
{
    if (g_drawer)
        g_drawer->DrawModel(*this);
}

void Tri::CTriMesh::DrawAttributes()
{
    if (g_drawer)
        g_drawer->DrawAttributes(*this);
}

void Pts::CPtCloud::DrawModel()
{
    if (g_drawer)
        g_drawer->DrawModel(*this);
}

void Pts::CPtCloud::DrawAttributes()
{
    if (g_drawer)
        g_drawer->DrawAttributes(*this);
}
