#include "workbench/Workbench.h"

#include "coseg/CoSeg.h"
#include "coseg/FeatureAligner.h"
#include "workbench/CoSegmentCommand.h"

Workbench::Workbench()
    : m_coSeg(std::make_unique<CCoSeg>()),
      m_featureAligner(std::make_unique<CFeatureAligner>()),
      m_coSegmentMemory(std::make_unique<CoSegmentMemory>())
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
    m_coSegmentMemory = std::make_unique<CoSegmentMemory>();
}

std::string Workbench::RememberedSegFile(const CGeoModel* model) const
{
    for (int i = 0; i < m_modelList.GetModelNum() && i < static_cast<int>(m_segFilePaths.size()); ++i)
        if (m_modelList.GetModel(i) == model)
            return m_segFilePaths[static_cast<std::size_t>(i)];
    return std::string();
}
