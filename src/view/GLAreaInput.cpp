// GLArea's input: mouse (arcball rotation, panning, region selection, part
// painting), wheel (zoom), keys (S for temporary selection, A for part
// painting) and the auto-rotation timer.
#include "view/GLArea.h"

#include "geometry/TriMesh.h"
#include "view/ArcBall.h"
#include "workbench/ModelList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include <cstdio>

namespace {

// Eye movement per pixel of a right-button drag.
constexpr float kPanPerPixel = 0.002f;
// Where the eye lands when a zoom would reach or pass the target.
constexpr float kNearestEyeZ = 0.1f;

}  // namespace

int GLArea::pickFace(const QPoint& p)
{
    // A frozen view leaves the models to the command that runs.
    Tri::CTriMesh* mesh = m_frozen ? nullptr : currentMesh();
    if (!mesh || !pushSceneMatrix())
        return -1;
    const QPoint q = toWindowCoords(p);
    const int face = mesh->SelectSingle(q.x(), q.y(), false);
    popSceneMatrix();
    // Only a face of this mesh is a hit.
    return (face >= 0 && face < mesh->m_nTriangles) ? face : -1;
}

void GLArea::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_interactionMode == kModeView) {
        if (event->buttons() & Qt::LeftButton) {
            if (m_partPainting) {
                const int face = pickFace(p);
                if (face < 0)
                    return;  // nothing hit: not even the last position moves
                currentMesh()->m_pTriangles[face].m_label = m_currentPartLabel;
            } else {
                m_arcBall->MouseDown(p.x(), p.y(), width(), height());
            }
            update();
        } else if (event->buttons() & Qt::RightButton) {
            if (m_partPainting) {
                const int face = pickFace(p);
                if (face < 0)
                    return;
                m_currentPartLabel = currentMesh()->m_pTriangles[face].m_label;
                std::printf("tIdx = %d; nCurrPart = %d\n", face, m_currentPartLabel);
                std::fflush(stdout);
            } else {
                setInteractionMode(kModePan);
            }
        }
    } else if (m_interactionMode == kModeSelect) {
        m_anchorPos = p;
    }
    m_lastMousePos = p;
}

void GLArea::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_interactionMode == kModeView) {
        if ((event->buttons() & Qt::LeftButton) && !m_partPainting) {
            m_arcBall->MouseDrag(p.x(), p.y(), width(), height());
            update();
        }
    } else if (m_interactionMode == kModePan) {
        const int dx = p.x() - m_lastMousePos.x();
        const int dy = p.y() - m_lastMousePos.y();
        m_eye.x -= kPanPerPixel * dx;
        m_eye.y += kPanPerPixel * dy;
        m_target = Vector3(m_eye.x, m_eye.y, 0.0f);
        update();
    }
    // Select mode draws no rubber band.
    m_lastMousePos = p;
}

void GLArea::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_interactionMode == kModeView) {
        if (!m_partPainting) {
            m_arcBall->MouseUp(p.x(), p.y(), width(), height());
            update();
        }
    } else if (m_interactionMode == kModePan) {
        setInteractionMode(kModeView);
        update();
    } else if (m_interactionMode == kModeSelect) {
        if (!m_frozen)
            selectRegion(m_anchorPos, p);
        update();
    }
}

void GLArea::wheelEvent(QWheelEvent* event)
{
    // angleDelta is in eighths of a degree: one 120-unit notch moves the eye
    // by 0.25. Only the eye moves; it never reaches or passes the target. A
    // horizontal wheel or trackpad swipe (no vertical part) zooms the same
    // way, its delta taken as a vertical one of the same sign.
    const QPoint delta = event->angleDelta();
    const int amount = delta.y() != 0 ? delta.y() : delta.x();
    if (amount == 0)
        return;
    const float step = -static_cast<float>(amount) / 8.0f / 60.0f;
    m_eye.z += step;
    if (m_eye.z <= m_target.z)
        m_eye.z = kNearestEyeZ;
    update();
}

void GLArea::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_S) {
        // Auto-repeat of a held key must not count as a new press.
        if (!event->isAutoRepeat() && m_interactionMode != kModeSelect) {
            setInteractionMode(kModeSelect);
            m_selectByKeyS = true;
        }
        return;
    }
    if (event->key() == Qt::Key_A)
        return;  // acts on release
    QOpenGLWidget::keyPressEvent(event);
}

void GLArea::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_S) {
        if (!event->isAutoRepeat() && m_selectByKeyS) {
            setInteractionMode(kModeView);
            m_selectByKeyS = false;
        }
        return;
    }
    if (event->key() == Qt::Key_A) {
        if (!event->isAutoRepeat()) {
            m_partPainting = !m_partPainting;
            std::printf(" * Key_A = %d\n", m_partPainting ? 1 : 0);
            std::fflush(stdout);
        }
        return;
    }
    QOpenGLWidget::keyReleaseEvent(event);
}

void GLArea::focusOutEvent(QFocusEvent* event)
{
    // The release of a held S goes to whichever widget has focus then; leave
    // the temporary selection mode now rather than stay stuck in it.
    if (m_selectByKeyS) {
        setInteractionMode(kModeView);
        m_selectByKeyS = false;
    }
    QOpenGLWidget::focusOutEvent(event);
}

void GLArea::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_rotationTimerId || m_rotationTimerId == 0) {
        QOpenGLWidget::timerEvent(event);
        return;
    }
    // One tick = a drag of m_rotationStep pixels through the view's centre.
    const int cx = width() / 2;
    const int cy = height() / 2;
    const int w = width();
    const int h = height();
    m_arcBall->MouseDown(cx, cy, w, h);
    m_arcBall->MouseDrag(cx + m_rotationStep.x(), cy + m_rotationStep.y(), w, h);
    m_arcBall->MouseUp(cx + m_rotationStep.x(), cy + m_rotationStep.y(), w, h);
    update();
}
