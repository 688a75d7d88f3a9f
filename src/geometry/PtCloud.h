#pragma once
// Pts::CPtCloud: a point cloud model. Placeholder until the point-cloud
// readers exist: every load fails with a message.

#include "geometry/GeoModel.h"

namespace Pts {

class CPtCloud : public CGeoModel {
public:
    CPtCloud();
    bool LoadModel(const char* path, int format) override;
};

}  // namespace Pts
