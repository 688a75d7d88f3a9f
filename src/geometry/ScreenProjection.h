#pragma once
// Screen-space selection helpers shared by the model classes: a snapshot of
// the GL model-view matrix, projection matrix and viewport that projects model
// positions to window coordinates (x right, y up from the bottom edge, depth
// 0..1, with gluProject's arithmetic), and the strict rectangle and circle
// tests that region selection applies to the projected positions. Plain
// arithmetic: the snapshot of a live context is taken in render/.

#include "base/Vector3.h"

struct WindowPoint {
    double x = 0.0, y = 0.0, depth = 0.0;
};

class ScreenProjection {
public:
    // Identity matrices and a zero viewport; set the fields, or take the
    // current GL state with Draw::CurrentScreenProjection().
    ScreenProjection();

    // Window coordinates of p, computed as gluProject does. Returns false, and leaves
    // *out alone, for a point on or behind the eye plane (clip w <= 0): such a
    // point is not on the screen, and its divided coordinates would mirror it
    // onto the view.
    bool Project(const Vector3& p, WindowPoint* out) const;

    double m_modelView[16];
    double m_projection[16];
    int m_viewport[4];
};

// Axis-aligned window rectangle spanned by two corners in either order; a
// point is inside only strictly between the sides, so a rectangle of zero
// width or height contains nothing.
class WindowRect {
public:
    WindowRect(int x0, int y0, int x1, int y1);
    bool Contains(double x, double y) const
    {
        return m_xmin < x && x < m_xmax && m_ymin < y && y < m_ymax;
    }

private:
    int m_xmin, m_xmax, m_ymin, m_ymax;
};

// Circle centred at the press point (cx, cy) through the release point
// (px, py), radius in whole pixels; strictly inside only, so a circle drawn
// from a point to itself contains nothing.
class WindowCircle {
public:
    WindowCircle(int cx, int cy, int px, int py);
    bool Contains(double x, double y) const;

private:
    int m_cx, m_cy;
    double m_radiusSquared;
};

// True when window point q lies strictly inside the triangle of the projected
// corners a, b, c (either winding): the z components of the cross products of
// the vectors from q to consecutive corners all have the same sign.
bool StrictlyInsideTriangle(double qx, double qy, const WindowPoint& a, const WindowPoint& b,
                            const WindowPoint& c);

// Marks every element not yet selected whose position projects inside
// `region` (a WindowRect or WindowCircle). positionAt(i) gives the position,
// selectedAt(i) a reference to the element's selected flag. Returns how many
// were newly selected.
template <class Region, class PositionAt, class SelectedAt>
int SelectProjectedInside(const ScreenProjection& projection, const Region& region, int count,
                          PositionAt positionAt, SelectedAt selectedAt)
{
    int added = 0;
    for (int i = 0; i < count; ++i) {
        bool& selected = selectedAt(i);
        if (selected)
            continue;
        WindowPoint w;
        if (projection.Project(positionAt(i), &w) && region.Contains(w.x, w.y)) {
            selected = true;
            ++added;
        }
    }
    return added;
}
