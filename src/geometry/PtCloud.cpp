#include "geometry/PtCloud.h"

#include <cstdio>

namespace Pts {

CPtCloud::CPtCloud()
{
    m_modelType = kModelPtCloud;
    m_renderMode = kRenderPoints;
}

bool CPtCloud::LoadModel(const char* path, int format)
{
    std::fprintf(stderr, "Point clouds cannot be read yet: %s\n", path);
    return false;
}

}  // namespace Pts
