// Window geometry (closest crossing towards a point) and the window pool.

#include "numerics/GeodesicWindow.h"

#include <algorithm>

namespace geodesic {

void GeoWindow::ClosestCrossing(double x, double y, double& offset, double& distance) const
{
    if (d >= kInfinity) {
        offset = start;
        distance = kInfinity;
        return;
    }
    const double stop = Stop();
    // The straight line from the pseudo-source (below the axis) to the point
    // (on or above it) crosses the axis at X; outside the window the best
    // crossing is the nearer window end, the path length being convex in X.
    double X = x;
    const double height = y - py;
    if (height > 0.0)
        X = px + (x - px) * (-py) / height;
    X = std::max(start, std::min(stop, X));
    offset = X;
    distance = d + std::hypot(X - px, py) + std::hypot(x - X, y);
}

GeoWindow* WindowPool::Allocate()
{
    if (!m_free.empty()) {
        GeoWindow* w = m_free.back();
        m_free.pop_back();
        return w;
    }
    if (m_blocks.empty() || m_used == m_blockSize) {
        if (!m_blocks.empty())
            ++m_block;
        m_used = 0;
        if (m_block == m_blocks.size())
            m_blocks.emplace_back(new GeoWindow[m_blockSize]);
    }
    return &m_blocks[m_block][m_used++];
}

}  // namespace geodesic
