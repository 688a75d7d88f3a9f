// The arcball: mapping to the ball, projection onto its surface, the
// quaternion of a drag and the output matrix.
#include "view/ArcBall.h"

#include <cmath>

namespace {

// Hamilton product a * b.
ArcQuat Multiply(const ArcQuat& a, const ArcQuat& b)
{
    ArcQuat q;
    q.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    q.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
    q.y = a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z;
    q.z = a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x;
    return q;
}

// Rotation matrix of q, 16 floats in storage order.
void QuatToMatrix(const ArcQuat& q, float* m)
{
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    const float s = n > 0.0f ? 2.0f / n : 0.0f;
    const float xs = q.x * s, ys = q.y * s, zs = q.z * s;
    const float wx = q.w * xs, wy = q.w * ys, wz = q.w * zs;
    const float xx = q.x * xs, xy = q.x * ys, xz = q.x * zs;
    const float yy = q.y * ys, yz = q.y * zs, zz = q.z * zs;
    const float values[16] = {
        1.0f - (yy + zz), xy - wz, xz + wy, 0.0f,
        xy + wz, 1.0f - (xx + zz), yz - wx, 0.0f,
        xz - wy, yz + wx, 1.0f - (xx + yy), 0.0f,
        0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 16; ++i)
        m[i] = values[i];
}

}  // namespace

CArcBall::CArcBall()
{
    Reset();
}

CArcBall::~CArcBall() = default;

void CArcBall::Reset()
{
    m_center = ArcQuat();
    m_radius = 1.0;
    m_qNow = ArcQuat();
    m_qDown = ArcQuat();
    m_qDrag = ArcQuat();
    m_mouseNow = ArcQuat();
    m_mouseDown = ArcQuat();
    m_dragging = false;
    QuatToMatrix(ArcQuat(), m_matrix);
}

ArcQuat CArcBall::MapToBall(int x, int y, int width, int height)
{
    // A widget of zero size (minimised, not yet laid out) must not divide by
    // zero: treat each side as at least one pixel.
    const int w = width > 0 ? width : 1;
    const int h = height > 0 ? height : 1;
    const double u = static_cast<double>(x) / w - 0.5;
    const double v = -(static_cast<double>(y) / h - 0.5);
    ArcQuat m;
    // The longer side is stretched by the whole-number quotient of the sides,
    // not by the real aspect ratio.
    if (w >= h) {
        m.x = static_cast<float>(2.0 * u * (w / h));
        m.y = static_cast<float>(2.0 * v);
    } else {
        m.x = static_cast<float>(2.0 * u);
        m.y = static_cast<float>(2.0 * v * (h / w));
    }
    m.z = 0.0f;
    m.w = 0.0f;
    return m;
}

ArcQuat CArcBall::ProjectOntoBall(const ArcQuat& m) const
{
    ArcQuat p;
    p.x = static_cast<float>((m.x - m_center.x) / m_radius);
    p.y = static_cast<float>((m.y - m_center.y) / m_radius);
    const float r = p.x * p.x + p.y * p.y;
    if (r > 1.0f) {
        // Outside the ball: onto its silhouette.
        const float len = std::sqrt(r);
        p.x /= len;
        p.y /= len;
        p.z = 0.0f;
    } else {
        p.z = std::sqrt(1.0f - r);
    }
    p.w = 0.0f;
    return p;
}

void CArcBall::Update()
{
    if (!m_dragging)
        return;
    const ArcQuat from = ProjectOntoBall(m_mouseDown);
    const ArcQuat to = ProjectOntoBall(m_mouseNow);
    // Vector part from x to, scalar part from . to: twice the arc.
    m_qDrag.x = from.y * to.z - from.z * to.y;
    m_qDrag.y = from.z * to.x - from.x * to.z;
    m_qDrag.z = from.x * to.y - from.y * to.x;
    m_qDrag.w = from.x * to.x + from.y * to.y + from.z * to.z;
    m_qNow = Multiply(m_qDrag, m_qDown);
}

void CArcBall::RefreshMatrix()
{
    ArcQuat conjugate = m_qNow;
    conjugate.x = -conjugate.x;
    conjugate.y = -conjugate.y;
    conjugate.z = -conjugate.z;
    QuatToMatrix(conjugate, m_matrix);
}

void CArcBall::MouseDown(int x, int y, int width, int height)
{
    m_mouseNow = MapToBall(x, y, width, height);
    m_dragging = true;
    m_mouseDown = m_mouseNow;
    Update();
}

void CArcBall::MouseDrag(int x, int y, int width, int height)
{
    m_mouseNow = MapToBall(x, y, width, height);
    Update();
    RefreshMatrix();
}

void CArcBall::MouseUp(int x, int y, int width, int height)
{
    m_mouseNow = MapToBall(x, y, width, height);
    m_dragging = false;
    m_qDown = m_qNow;
    Update();
    RefreshMatrix();
}
