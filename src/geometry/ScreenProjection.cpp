// Projection of model positions to window coordinates and the window-space
// region tests of selection.
#include "geometry/ScreenProjection.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

ScreenProjection::ScreenProjection() : m_viewport{0, 0, 0, 0}
{
    for (int i = 0; i < 16; ++i)
        m_modelView[i] = m_projection[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

ScreenProjection ScreenProjection::FromCurrentGL()
{
    ScreenProjection p;
    glGetDoublev(GL_MODELVIEW_MATRIX, p.m_modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, p.m_projection);
    glGetIntegerv(GL_VIEWPORT, p.m_viewport);
    return p;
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
    WindowPoint q;
    if (gluProject(p.x, p.y, p.z, m_modelView, m_projection, m_viewport, &q.x, &q.y, &q.depth) !=
        GL_TRUE)
        return false;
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
