/*
 * Builds and tears down the session state. It keeps segmentation-file records keyed by each
 * model's serial number rather than by list position. Membership is checked by address, so only
 * models still in the list can have a record read or stored.
 */
#include "workbench/Workbench.h"

#include "coseg/CoSeg.h"
#include "coseg/FeatureAligner.h"
#include "workbench/CoSegmentCommand.h"

#include <iterator>

Workbench::Workbench()
    : m_coSeg(std::make_unique<CCoSeg>()),
      m_featureAligner(std::make_unique<CFeatureAligner>()),
      m_coSegmentMemory(std::make_unique<CoSegmentMemory>())
{
    // The destructor clears this global only while it still points here, so a workbench that
    // published later is not undone.
    theModelList = &m_modelList;
}

Workbench::~Workbench()
{
    if (theModelList == &m_modelList)
        theModelList = nullptr;
}

void Workbench::ResetCoSegState()
{
    // Each old object is destroyed as its pointer is replaced. The remembered segmentation files
    // and the model list are left untouched.
    m_coSeg = std::make_unique<CCoSeg>();
    m_featureAligner = std::make_unique<CFeatureAligner>();
    m_coSegmentMemory = std::make_unique<CoSegmentMemory>();
}

bool Workbench::InList(const CGeoModel* model) const
{
    // Compared by address only, so a pointer to a model that was removed
    // is never followed.
    for (int i = 0; i < m_modelList.GetModelNum(); ++i)
        if (m_modelList.GetModel(i) == model)
            return true;
    return false;
}

std::string Workbench::RememberedSegFile(const CGeoModel* model) const
{
    // A model that is null or no longer listed reads as having no record, even if a stale entry
    // for its serial number remains.
    if (!model || !InList(model))
        return std::string();
    const auto found = m_segFiles.find(model->SerialNumber());
    return found == m_segFiles.end() ? std::string() : found->second;
}

void Workbench::RememberSegFile(const CGeoModel* model, const std::string& path)
{
    if (!model || !InList(model))
        return;
    if (path.empty())
        m_segFiles.erase(model->SerialNumber());
    else
        m_segFiles[model->SerialNumber()] = path;
    // Records of models no longer in the list are never read again.
    for (auto it = m_segFiles.begin(); it != m_segFiles.end();) {
        bool loaded = false;
        for (int i = 0; i < m_modelList.GetModelNum() && !loaded; ++i)
            loaded = m_modelList.GetModel(i)->SerialNumber() == it->first;
        // Each record is compared against every listed model; erase returns the iterator after the
        // removed record.
        it = loaded ? std::next(it) : m_segFiles.erase(it);
    }
}

std::vector<std::string> Workbench::RememberedSegFiles() const
{
    std::vector<std::string> files;
    for (int i = 0; i < m_modelList.GetModelNum(); ++i) {
        // Models without a record add nothing, so the result can be shorter than the list.
        const auto found = m_segFiles.find(m_modelList.GetModel(i)->SerialNumber());
        if (found != m_segFiles.end())
            files.push_back(found->second);
    }
    return files;
}
