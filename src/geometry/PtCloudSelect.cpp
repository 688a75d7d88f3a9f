#include "geometry/PtCloud.h"
namespace Pts {
void CPtCloud::SelectVerticesInRect(int, int, int, int) {}
void CPtCloud::SelectVerticesInCircle(int, int, int, int) {}
}  // namespace Pts
