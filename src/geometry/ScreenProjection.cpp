// Projection of model positions to window coordinates and the window-space
// region tests of selection.
#include "geometry/ScreenProjection.h"

#include <algorithm>

ScreenProjection::ScreenProjection() : m_viewport{0, 0, 0, 0}
{
    for (int i = 0; i < 16; ++i)
        m_modelView[i] = m_projection[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

bool ScreenProjection::Project(const Vector3& p, WindowPoint* out) const
{
    // Clip-space w of p (fourth row of projection x model-view, column-major).
    double eye[4];
    for (int r = 0; r < 4; ++r)
        eye[r] = m_modelView[r] * p.x + m_modelView[4 + r] * p.y + m_modelView[8 + r] * p.z +
                 m_modelView[12 + r];
    const double w = m_projection[3] * eye[0] + m_projection[7] * eye[1] +
                     m_projection[11] * eye[2] + m_projection[15] * eye[3];
    if (!(w > 0.0))
        return false;
    // gluProject's steps in its order, so results match it bit for bit:
    // model-view, then projection, divide by w, map to the viewport.
    double clip[4];
    for (int r = 0; r < 4; ++r)
        clip[r] = eye[0] * m_projection[r] + eye[1] * m_projection[4 + r] +
                  eye[2] * m_projection[8 + r] + eye[3] * m_projection[12 + r];
    WindowPoint q;
    q.x = (clip[0] / clip[3] * 0.5 + 0.5) * m_viewport[2] + m_viewport[0];
    q.y = (clip[1] / clip[3] * 0.5 + 0.5) * m_viewport[3] + m_viewport[1];
    q.depth = clip[2] / clip[3] * 0.5 + 0.5;
    *out = q;
    return true;
}

WindowRect::WindowRect(int x0, int y0, int x1, int y1)
    : m_xmin(std::min(x0, x1)), m_xmax(std::max(x0, x1)), m_ymin(std::min(y0, y1)),
      m_ymax(std::max(y0, y1))
{
}

WindowCircle::WindowCircle(int cx, int cy, int px, int py) : m_cx(cx), m_cy(cy)
{
    // In double precision so that a drag across a huge window cannot
    // overflow an int square.
    const double dx = static_cast<double>(px) - cx, dy = static_cast<double>(py) - cy;
    m_radiusSquared = dx * dx + dy * dy;
}

bool WindowCircle::Contains(double x, double y) const
{
    const double dx = x - m_cx, dy = y - m_cy;
    return dx * dx + dy * dy < m_radiusSquared;
}

bool StrictlyInsideTriangle(double qx, double qy, const WindowPoint& a, const WindowPoint& b,
                            const WindowPoint& c)
{
    const double ax = a.x - qx, ay = a.y - qy;
    const double bx = b.x - qx, by = b.y - qy;
    const double cx = c.x - qx, cy = c.y - qy;
    const double z1 = ax * by - ay * bx;
    const double z2 = bx * cy - by * cx;
    const double z3 = cx * ay - cy * ax;
    return z1 * z2 > 0.0 && z3 * z2 > 0.0;
}
