#include "workbench/Workbench.h"

#include "coseg/CoSeg.h"

Workbench::Workbench() : m_coSeg(std::make_unique<CCoSeg>())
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
    // The feature-alignment workspace joins the workbench with its commands.
}
