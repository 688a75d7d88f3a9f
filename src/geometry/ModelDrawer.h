#pragma once
// The seam between the models and whatever draws them. The engine has no GL:
// a model's DrawModel / DrawAttributes and its selection operations forward
// to the one drawer a front end with a GL context installs
// (render/GLModelDrawer.h). With none installed, models draw nothing and
// select nothing, which is all a headless tool needs.

#include "geometry/ScreenProjection.h"

namespace Tri {
class CTriMesh;
}
namespace Pts {
class CPtCloud;
}

class CModelDrawer {
public:
    virtual ~CModelDrawer() = default;
    virtual void DrawModel(const Tri::CTriMesh& mesh) = 0;
    virtual void DrawAttributes(const Tri::CTriMesh& mesh) = 0;
    virtual void DrawModel(const Pts::CPtCloud& cloud) = 0;
    virtual void DrawAttributes(const Pts::CPtCloud& cloud) = 0;
    // The projection the view is drawing with now; picking applies it to
    // model positions.
    virtual ScreenProjection CurrentProjection() const = 0;
};

// Installs `drawer` for every model (not owned; it must outlive the models'
// drawing). nullptr goes back to drawing nothing.
void SetModelDrawer(CModelDrawer* drawer);
// The installed drawer, or nullptr.
CModelDrawer* InstalledModelDrawer();
