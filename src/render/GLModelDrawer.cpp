/*
 * Adapts the drawing functions of ModelDraw.h to the CModelDrawer interface. GLModelDrawer
 * forwards each mesh and point-cloud call unchanged and reads picking matrices from the current GL
 * context. InstallGLModelDrawer registers one instance through SetModelDrawer.
 */
#include "render/GLModelDrawer.h"

#include "geometry/ModelDrawer.h"
#include "render/ModelDraw.h"

#include <GL/gl.h>

namespace Draw {

namespace {

class GLModelDrawer final : public CModelDrawer {
public:
    void DrawModel(const Tri::CTriMesh& mesh) override { DrawTriMesh(mesh); }
    void DrawAttributes(const Tri::CTriMesh& mesh) override { DrawTriMeshAttributes(mesh); }
    void DrawModel(const Pts::CPtCloud& cloud) override { DrawPtCloud(cloud); }
    void DrawAttributes(const Pts::CPtCloud& cloud) override { DrawPtCloudAttributes(cloud); }
    ScreenProjection CurrentProjection() const override { return CurrentScreenProjection(); }
};

}  // namespace

ScreenProjection CurrentScreenProjection()
{
    ScreenProjection p;
    glGetDoublev(GL_MODELVIEW_MATRIX, p.m_modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, p.m_projection);
    glGetIntegerv(GL_VIEWPORT, p.m_viewport);
    return p;
}

void InstallGLModelDrawer()
{
    // A function-local static lives until program exit, so the registered pointer stays valid, and
    // every call passes the same object.
    static GLModelDrawer drawer;
    SetModelDrawer(&drawer);
}

}  // namespace Draw
