#pragma once
// Window-space selection on a triangle mesh with an explicit projection
// snapshot. The CTriMesh selection operations call these with the projection
// of the installed drawer (geometry/ModelDrawer.h); tests and other callers
// can pass any projection.

#include "geometry/ScreenProjection.h"

namespace Tri {

class CTriMesh;

// Single pick at window point (x, y): among the faces whose projected corners
// surround the point strictly, the one whose centre has the smallest window
// depth wins. For faces, marks and returns it. For vertices, the nearest
// corner of a winning face within sqrt(1000) pixels is the candidate; marks
// and returns the last such candidate. -1 (nothing marked) when nothing is hit.
int PickSingle(CTriMesh& mesh, const ScreenProjection& projection, int x, int y, bool vertex);

// Region selections: mark every vertex (by position) or face (by centre) not
// yet selected whose projection lies strictly inside the rectangle spanned by
// (x0, y0)-(x1, y1), or the circle centred at (x0, y0) through (x1, y1).
// Return how many were newly marked.
int SelectVerticesInRect(CTriMesh& mesh, const ScreenProjection& projection, int x0, int y0,
                         int x1, int y1);
int SelectVerticesInCircle(CTriMesh& mesh, const ScreenProjection& projection, int x0, int y0,
                           int x1, int y1);
int SelectFacesInRect(CTriMesh& mesh, const ScreenProjection& projection, int x0, int y0, int x1,
                      int y1);
int SelectFacesInCircle(CTriMesh& mesh, const ScreenProjection& projection, int x0, int y0,
                        int x1, int y1);

}  // namespace Tri
