#include "workbench/Workbench.h"

#include "coseg/CoSeg.h"
#include "coseg/FeatureAligner.h"

Workbench::Workbench() : m_coSeg(std::make_unique<CCoSeg>()), m_featureAligner(std::make_unique<CFeatureAligner>())
{
    theModelList = &m_modelList;
}

Workbench::~Workbench()
{
    if (theModelList == &m_modelList)
        theModelList = nullptr;
}

void Workbench::ResetCoSegState()
{
    m_coSeg = std::make_unique<CCoSeg>();
    m_featureAligner = std::make_unique<CFeatureAligner>();
}
