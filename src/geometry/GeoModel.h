#pragma once
// CGeoModel: abstract base of every model the workbench loads (triangle mesh,
// point cloud). The model list drives models only through these virtual
// operations. Every model is centred and scaled on load (UnifyScale): box
// centre at the origin, box diagonal 2; later computations use those
// coordinates, and only m_center / m_scale remember the file's own frame.

#include "base/Vector3.h"

#include <cstdint>
#include <string>

// File format codes, chosen by the callers from the file suffix.
constexpr int kFormatObj = 1;
constexpr int kFormatPly = 2;
constexpr int kFormatOff = 3;

// Model type codes (m_modelType).
constexpr int kModelTriMesh = 1;
constexpr int kModelPtCloud = 3;

// Render mode codes (m_renderMode).
constexpr int kRenderPoints = 1;
constexpr int kRenderWireframe = 2;
constexpr int kRenderHiddenLines = 3;
constexpr int kRenderFlatLines = 4;
constexpr int kRenderFlat = 5;
constexpr int kRenderSmooth = 6;

// Display switch indices (m_displayFlags).
constexpr int kShowVertexNormals = 0;
constexpr int kShowFaceNormals = 1;
constexpr int kShowBoundingBox = 2;
constexpr int kShowBoxCorners = 3;
constexpr int kShowAxes = 4;
constexpr int kShowSelectedVertices = 5;
constexpr int kShowSelectedFaces = 6;
constexpr int kShowLabelColors = 7;
constexpr int kShowVertexValues = 8;
constexpr int kShowFaceValues = 9;
constexpr int kDisplayFlagCount = 10;

class CGeoModel {
public:
    CGeoModel();
    CGeoModel(const CGeoModel&) = delete;
    CGeoModel& operator=(const CGeoModel&) = delete;

    // The eighteen virtual slots, in order. The base does nothing, or returns
    // false / -1.
    virtual bool LoadModel(const char* path, int format);           // 0
    virtual bool SaveModel(const char* path, int format);           // 1
    virtual void ClearData();                                       // 2
    virtual void UnifyScale();                                      // 3
    virtual bool IsValid() const;                                   // 4
    virtual void PrintInfo();                                       // 5
    virtual void DrawModel();                                       // 6
    virtual void SetRenderMode(int mode);                           // 7
    virtual void DrawAttributes();                                  // 8
    virtual void SetDisplayFlag(int index, bool on);                // 9
    virtual int SelectSingle(int x, int y, bool vertex);            // 10
    virtual void SelectVerticesInRect(int x0, int y0, int x1, int y1);    // 11
    virtual void SelectVerticesInCircle(int cx, int cy, int px, int py);  // 12
    virtual void SelectFacesInCircle(int cx, int cy, int px, int py);     // 13
    virtual void SelectFacesInRect(int x0, int y0, int x1, int y1);       // 14
    virtual void ClearSelection(int kind);                          // 15
    virtual void ClearAllSelections();                              // 16
    virtual ~CGeoModel();                                           // 17

    const char* GetFilePath() const { return m_filePath.c_str(); }
    const char* GetFileName() const { return m_fileName.c_str(); }
    int GetModelType() const { return m_modelType; }
    int GetRenderMode() const { return m_renderMode; }
    bool GetDisplayFlag(int index) const;
    bool IsLightOn() const { return m_lightOn; }
    void SetLightOn(bool on) { m_lightOn = on; }
    // A number no other model of this process has had or will have, so that
    // records about a model (its remembered segmentation file) can be kept
    // by it without a later model at the same address inheriting them.
    std::uint64_t SerialNumber() const { return m_serialNumber; }

    // Paths are kept whole: later commands derive file names from them, so
    // they are never truncated.
    std::string m_filePath;
    std::string m_fileName;  // file name without folder and extension
    int m_fileFormat = 0;
    int m_modelType = 0;
    int m_renderMode = kRenderSmooth;
    bool m_displayFlags[kDisplayFlagCount] = {};
    bool m_lightOn = true;
    Vector3 m_bboxMax;
    Vector3 m_bboxMin;
    Vector3 m_center;  // box centre in the file's coordinates ("Original Center")
    float m_scale = -1.0f;

private:
    std::uint64_t m_serialNumber;

protected:
    // Shared by the derived loaders. Sets m_filePath, m_fileName, m_fileFormat.
    void SetSource(const char* path, int format);
    // Box over `count` positions read through `positionAt(i)`; sets m_bboxMin,
    // m_bboxMax and m_center. Does nothing for count 0.
    template <class PositionAt>
    void ComputeBoundingBoxOf(int count, PositionAt positionAt);
    // True when the box has a positive, finite diagonal, so UnifyScale gives
    // a finite scale; otherwise prints why on standard error.
    bool HasScalableExtent() const;
    // The unify-scale rule over `count` positions reached through
    // `positionAt(i)` (a Vector3&).
    template <class PositionAt>
    void UnifyScaleOf(int count, PositionAt positionAt);
};

template <class PositionAt>
void CGeoModel::ComputeBoundingBoxOf(int count, PositionAt positionAt)
{
    if (count <= 0)
        return;
    m_bboxMin = m_bboxMax = positionAt(0);
    for (int i = 1; i < count; ++i) {
        const Vector3& p = positionAt(i);
        for (int k = 0; k < 3; ++k) {
            if (p[k] < m_bboxMin[k]) m_bboxMin[k] = p[k];
            if (p[k] > m_bboxMax[k]) m_bboxMax[k] = p[k];
        }
    }
    m_center = (m_bboxMin + m_bboxMax) * 0.5f;
}

template <class PositionAt>
void CGeoModel::UnifyScaleOf(int count, PositionAt positionAt)
{
    const Vector3 c = (m_bboxMax + m_bboxMin) * 0.5f;
    // The quotient is taken in double precision, then stored as float.
    const float s = static_cast<float>(2.0 / (m_bboxMax - m_bboxMin).Length());
    for (int i = 0; i < count; ++i) {
        Vector3& p = positionAt(i);
        p = (p - c) * s;
    }
    m_bboxMax = (m_bboxMax - c) * s;
    m_bboxMin = (m_bboxMin - c) * s;
    m_scale = s;
}
