/*
 * Gives the point cloud's two drawing operations empty bodies that draw nothing.
 */
#include "geometry/PtCloud.h"
namespace Pts {
void CPtCloud::DrawModel() {}
void CPtCloud::DrawAttributes() {}
}  // namespace Pts
