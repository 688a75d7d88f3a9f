#pragma once
// CModelList: the ordered list of loaded models and the current one, which
// alone is drawn and receives render settings. The list owns its models.
// Every part of the program reaches the one list through theModelList.

#include "geometry/GeoModel.h"

#include <vector>

class CModelList {
public:
    CModelList() = default;
    CModelList(const CModelList&) = delete;
    CModelList& operator=(const CModelList&) = delete;
    ~CModelList();

    // Load a model and, on success, append it, make it current and print its
    // summary. On failure the list is unchanged.
    bool AddTriMesh(const char* path, int format);
    bool AddPtCloud(const char* path, int format);

    int GetModelNum() const { return static_cast<int>(m_models.size()); }
    // The index is clamped to the list; the list must not be empty.
    CGeoModel* GetModel(int index) const;
    CGeoModel* GetCurrentModel() const { return m_currentModel; }
    int GetCurrentIndex() const { return m_currentIndex; }
    bool HasCurrentModel() const { return !m_models.empty() && m_currentModel; }

    // Meshes: writes the model's save result as "1" or "0" (no line end) and
    // returns true once a save was attempted; `written`, when given, receives
    // whether a file was actually written (for every type).
    bool SaveCurrentModel(const char* path, int format, bool* written = nullptr);

    void NavigateForward();
    void NavigateBackward();
    // Makes the model at `index` current (a model list's row clicked); an
    // index outside the list changes nothing.
    void NavigateTo(int index);
    // Deletes the last model (the temporary one a command loaded).
    void RemoveLastModel();
    // Deletes every model; no current model is left.
    void Clear();

    void DrawCurrentModel();

    void SetRenderMode(int mode);
    int GetRenderMode() const;
    void SetLightOn(bool on);
    bool IsLightOn() const;
    void SetDisplayFlag(int index, bool on);
    bool GetDisplayFlag(int index) const;

    // Selection settings: element -1 vertices, 1 faces; shape 1 singly,
    // 2 rectangle, 3 circle.
    void SetSelectElement(int element) { m_selectElement = element; }
    void SetSelectShape(int shape) { m_selectShape = shape; }
    int GetSelectElement() const { return m_selectElement; }
    int GetSelectShape() const { return m_selectShape; }
    int GetSelectCode() const { return m_selectElement * m_selectShape; }
    void ClearSelection();

private:
    bool AddLoaded(CGeoModel* model, const char* path, int format);

    std::vector<CGeoModel*> m_models;
    int m_currentIndex = -1;
    CGeoModel* m_currentModel = nullptr;
    int m_selectElement = -1;
    int m_selectShape = 2;
};

// The process-wide list: set while a workbench exists, null otherwise.
extern CModelList* theModelList;
