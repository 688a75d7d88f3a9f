#pragma once
// The GL side of the models' drawing and picking seam
// (geometry/ModelDrawer.h): models draw with the functions of ModelDraw.h and
// pick with the matrices and viewport of the GL context current at the call.
// A front end with a GL context installs it before its first repaint.

#include "geometry/ScreenProjection.h"

namespace Draw {

// The model-view matrix, projection matrix and viewport of the current GL
// context at this moment.
ScreenProjection CurrentScreenProjection();

// Makes every model draw and pick through GL from now on (calling it again
// changes nothing).
void InstallGLModelDrawer();

}  // namespace Draw
