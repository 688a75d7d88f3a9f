#include "workbench/Workbench.h"

Workbench::Workbench()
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
    // The co-segmentation engine and the alignment workspace join the
    // workbench with their commands; until then there is nothing to reset.
}
