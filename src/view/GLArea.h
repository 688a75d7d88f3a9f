#pragma once
// GLArea: the main window's central OpenGL view. It owns the camera (eye,
// target, fixed up vector), the lights, the background and the arcball, draws
// the current model of theModelList, and turns mouse, wheel and key events
// into rotation, panning, zooming, region selection and part painting.
// It is also the thin front through which the main window changes the current
// model's render settings. Every operation on models goes to theModelList and
// does nothing when there is no current model.
//
// The context is a compatibility-profile one (fixed-function GL and GLU).
// Sizes are in device-independent pixels except glViewport (device pixels).

#include "base/Vector3.h"

#include <QOpenGLWidget>
#include <QPoint>

class CArcBall;
class ColorLegend;
class QColor;
struct ColorLegendInfo;

namespace Tri {
class CTriMesh;
}

class GLArea : public QOpenGLWidget {
    Q_OBJECT

public:
    // Interaction modes.
    enum { kModeView = 0, kModePan = 1, kModeSelect = 2 };

    explicit GLArea(QWidget* parent = nullptr);
    ~GLArea() override;

    // Loads a model straight into the list (path in the local 8-bit
    // encoding); the result is left to the list's console report. Repaints.
    void loadTriMesh(const QString& path, int format);
    void loadPtCloud(const QString& path, int format);

    void setRenderMode(int mode);
    int renderMode() const;
    // Switches GL lighting and the current model's lighting switch.
    void setLight(bool on);
    bool isLightOn() const;
    // Inverts display switch `index` of the current model.
    void toggleDisplayFlag(int index);
    bool displayFlag(int index) const;

    void navigateBackward();
    void navigateForward();

    // Starts or stops the 50 ms auto-rotation.
    void toggleRotation();
    bool isRotating() const { return m_rotationTimerId != 0; }
    // Eye (0, 0, 2), target at the origin, arcball reset. Keeps the projection.
    void resetCamera();
    // The clear colour, seen only while the model list is empty.
    void setBackgroundColor(const QColor& color);

    int interactionMode() const { return m_interactionMode; }
    void setInteractionMode(int mode);

    void clearSelection();
    void setSelectElement(int element);
    void setSelectShape(int shape);

    QString currentModelPath() const;
    int currentModelType() const;

    // Camera and interaction state (read by the main window and the tests).
    const Vector3& eye() const { return m_eye; }
    const Vector3& target() const { return m_target; }
    const Vector3& clearColor() const { return m_clearColor; }
    const CArcBall& arcBall() const { return *m_arcBall; }
    bool isPartPainting() const { return m_partPainting; }
    int currentPartLabel() const { return m_currentPartLabel; }

    // Draws the view now rather than at the next turn of the event loop
    // (for commands that show a model mid-way).
    void repaintNow();
    // Frames drawn so far.
    int paintCount() const { return m_paintCount; }

    // While a command runs on another thread the models may change under
    // the view: freeze() records what the view shows now (the current model
    // with its overlays, as GL commands), and until unfreeze() the view
    // draws that record, still turned, panned and zoomed by the user, and
    // leaves the models alone (no picking, no selection). refreeze() takes
    // a new record (shown at the next paint; repaintNow() takes one and
    // draws it); the command's thread must be waiting meanwhile.
    void freeze();
    void refreeze();
    void unfreeze();
    bool isFrozen() const { return m_frozen; }

    // The key of the value colours, shown over the lower left corner, or
    // hidden.
    void showLegend(const ColorLegendInfo& info);
    void hideLegend();
    ColorLegend* legend() const { return m_legend; }

    // Marks the elements of the current model inside the region from
    // `anchor` (press) to `p` (release), both in widget pixels, according to
    // the list's select code (GLAreaSelect.cpp).
    void selectRegion(const QPoint& anchor, const QPoint& p);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // For picking and selection outside paintGL: makes the context current
    // and pushes the scene's model-view matrix (camera times arcball), so the
    // models' projections see what is drawn. Returns false (and pushes
    // nothing) while the view has no GL context yet; otherwise pair it with
    // popSceneMatrix().
    bool pushSceneMatrix();
    void popSceneMatrix();
    // Widget position (y down) to GL window coordinates (y up, device pixels).
    QPoint toWindowCoords(const QPoint& p) const;

private:
    // Reloads the model-view matrix with gluLookAt(eye, target, up).
    void loadCameraMatrix();
    void applyLighting();
    void placeLegend();
    void deleteFrozenList();
    void drawBackgroundGradient();
    // The current model as a triangle mesh, or null.
    Tri::CTriMesh* currentMesh() const;
    // Face under `p` in the current mesh (also marks it selected), or -1.
    int pickFace(const QPoint& p);

    Vector3 m_eye{0.0f, 0.0f, 2.0f};
    Vector3 m_target{0.0f, 0.0f, 0.0f};
    Vector3 m_clearColor{0.5f, 0.5f, 0.5f};
    Vector3 m_gradientTop{0.0f, 0.0f, 0.0f};
    Vector3 m_gradientBottom{0.5f, 0.5f, 1.0f};
    CArcBall* m_arcBall = nullptr;
    int m_rotationTimerId = 0;
    QPoint m_rotationStep{10, 0};
    QPoint m_lastMousePos{0, 0};
    QPoint m_anchorPos{0, 0};
    bool m_selectByKeyS = false;
    int m_interactionMode = kModeView;
    bool m_partPainting = false;
    int m_currentPartLabel = -1;
    // GL_LIGHTING as last set by setLight; applied at each paint, since the
    // context is only current while painting.
    bool m_glLighting = true;
    int m_paintCount = 0;
    bool m_frozen = false;
    unsigned m_frozenList = 0;       // GL display list of the frozen scene, 0 = none
    bool m_frozenHasModels = false;  // the list held models when frozen (background gradient)
    ColorLegend* m_legend = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
