/*
 * Keeps the loaded models in load order, with a current index and pointer kept in step. The list
 * owns every model it holds and deletes models on a failed load, on removal and on Clear. The
 * render, light, display-flag and selection calls forward to the current model, and each returns a
 * fixed default when there is none.
 */
#include "workbench/ModelList.h"

#include "base/Progress.h"
#include "geometry/PtCloud.h"
#include "geometry/TriMesh.h"

#include <algorithm>
#include <cstdio>
#include <exception>

CModelList* theModelList = nullptr;

CModelList::~CModelList()
{
    Clear();
}

// Takes ownership of model: it is appended on success and deleted on any failure or cancel. A
// std::exception from the loader counts as a failed load, while a cancel is rethrown after the
// delete.
bool CModelList::AddLoaded(CGeoModel* model, const char* path, int format)
{
    bool loaded = false;
    // A loader that runs out of memory (or fails in any other unexpected
    // way) fails this load only; the list and the session go on.
    try {
        loaded = model->LoadModel(path, format);
    } catch (const Progress::Cancelled&) {
        delete model;  // a cancelled load changes nothing either
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Unable to load %s: %s\n", path, e.what());
    }
    if (!loaded) {
        delete model;
        return false;
    }
    m_models.push_back(model);
    // The new model becomes current, so after a third load the index is 2.
    m_currentIndex = GetModelNum() - 1;
    m_currentModel = model;
    model->PrintInfo();
    return true;
}

bool CModelList::AddTriMesh(const char* path, int format)
{
    return AddLoaded(new Tri::CTriMesh(), path, format);
}

bool CModelList::AddPtCloud(const char* path, int format)
{
    return AddLoaded(new Pts::CPtCloud(), path, format);
}

CGeoModel* CModelList::GetModel(int index) const
{
    // An index out of range picks the nearest end: with three models, 7 gives model 2 and -1 gives
    // model 0.
    index = std::clamp(index, 0, GetModelNum() - 1);
    return m_models[index];
}

bool CModelList::SaveCurrentModel(const char* path, int format, bool* written)
{
    if (written)
        *written = false;
    if (!m_currentModel)
        return false;
    switch (m_currentModel->GetModelType()) {
    case kModelTriMesh: {
        if (!m_currentModel->IsValid())
            return false;
        const bool saved = m_currentModel->SaveModel(path, format);
        if (written)
            *written = saved;
        // Only this branch prints, and it returns true even when the save failed; an invalid mesh
        // returns false with nothing printed.
        std::printf("%d", saved ? 1 : 0);
        std::fflush(stdout);
        return true;
    }
    case kModelPtCloud:
        return m_currentModel->IsValid();  // point clouds are never saved
    case 2:
        return true;
    default:
        return false;
    }
}

void CModelList::NavigateForward()
{
    // Stepping past the end leaves the index at the last model and the current model unchanged:
    // with three models, index 2 goes to 3 and back to 2.
    ++m_currentIndex;
    if (m_currentIndex >= GetModelNum())
        m_currentIndex = GetModelNum() - 1;
    else
        m_currentModel = m_models[m_currentIndex];
}

void CModelList::NavigateBackward()
{
    --m_currentIndex;
    if (m_currentIndex < 0)
        m_currentIndex = 0;
    else
        m_currentModel = m_models[m_currentIndex];
}

void CModelList::NavigateTo(int index)
{
    if (index < 0 || index >= GetModelNum())
        return;
    m_currentIndex = index;
    m_currentModel = m_models[index];
}

void CModelList::RemoveLastModel()
{
    if (m_currentIndex < 0 || m_models.empty())
        return;
    delete m_models.back();
    m_models.pop_back();
    // The index moves back one and the current model is read from it, or is null once the index
    // drops below zero.
    --m_currentIndex;
    m_currentModel = nullptr;
    if (m_currentIndex >= 0)
        m_currentModel = m_models[m_currentIndex];
}

void CModelList::Clear()
{
    for (CGeoModel* model : m_models)
        delete model;
    m_models.clear();
    m_currentIndex = -1;
    m_currentModel = nullptr;
}

void CModelList::DrawCurrentModel()
{
    if (!m_currentModel)
        return;
    m_currentModel->DrawModel();
    m_currentModel->DrawAttributes();
}

void CModelList::SetRenderMode(int mode)
{
    if (m_currentModel)
        m_currentModel->SetRenderMode(mode);
}

int CModelList::GetRenderMode() const
{
    return m_currentModel ? m_currentModel->GetRenderMode() : 0;
}

void CModelList::SetLightOn(bool on)
{
    if (m_currentModel)
        m_currentModel->SetLightOn(on);
}

bool CModelList::IsLightOn() const
{
    // With no current model, lighting reads as on, the render mode as 0 and any display flag as
    // off.
    return m_currentModel ? m_currentModel->IsLightOn() : true;
}

void CModelList::SetDisplayFlag(int index, bool on)
{
    if (m_currentModel)
        m_currentModel->SetDisplayFlag(index, on);
}

bool CModelList::GetDisplayFlag(int index) const
{
    return m_currentModel ? m_currentModel->GetDisplayFlag(index) : false;
}

void CModelList::ClearSelection()
{
    if (m_currentModel)
        m_currentModel->ClearSelection(m_selectElement);
}
