// Selection of cloud points by window rectangle and circle: every point not
// yet selected whose projection (with the installed drawer's projection, the
// GL matrices current at the call) lies strictly inside becomes selected. Single picks and face selections
// keep the base behaviour (nothing).
#include "geometry/ModelDrawer.h"
#include "geometry/PtCloud.h"
#include "geometry/ScreenProjection.h"

namespace Pts {

namespace {

template <class Region>
int SelectPoints(CPtCloud& cloud, const ScreenProjection& projection, const Region& region)
{
    return SelectProjectedInside(
        projection, region, cloud.PointCount(),
        [&cloud](int i) -> const Vector3& { return cloud.Point(i).m_position; },
        [&cloud](int i) -> bool& { return cloud.Point(i).m_bSelected; });
}

}  // namespace

int SelectPointsInRect(CPtCloud& cloud, const ScreenProjection& projection, int x0, int y0, int x1, int y1)
{
    return SelectPoints(cloud, projection, WindowRect(x0, y0, x1, y1));
}

int SelectPointsInCircle(CPtCloud& cloud, const ScreenProjection& projection, int cx, int cy, int px, int py)
{
    return SelectPoints(cloud, projection, WindowCircle(cx, cy, px, py));
}

void CPtCloud::SelectVerticesInRect(int x0, int y0, int x1, int y1)
{
    if (const CModelDrawer* drawer = InstalledModelDrawer())
        SelectPointsInRect(*this, drawer->CurrentProjection(), x0, y0, x1, y1);
}

void CPtCloud::SelectVerticesInCircle(int cx, int cy, int px, int py)
{
    if (const CModelDrawer* drawer = InstalledModelDrawer())
        SelectPointsInCircle(*this, drawer->CurrentProjection(), cx, cy, px, py);
}

}  // namespace Pts
