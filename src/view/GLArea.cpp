// GLArea: construction, the GL hooks (initialise, resize, paint) and the
// operations the main window calls. Input handling is in GLAreaInput.cpp,
// region selection in GLAreaSelect.cpp.
#include "view/GLArea.h"

#include "geometry/TriMesh.h"
#include "render/GLModelDrawer.h"
#include "view/ArcBall.h"
#include "view/ColorLegend.h"
#include "workbench/ModelList.h"

#include <QColor>
#include <algorithm>
#include <QFile>
#include <QResizeEvent>
#include <QSurfaceFormat>

#include <GL/glu.h>

namespace {

// Fixed-function GL and GLU need a compatibility profile; the drawing needs
// a depth buffer and double buffering.
QSurfaceFormat ViewFormat()
{
    // Starts from the application default so that settings made there are kept, and overrides only
    // these.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

}  // namespace

// The arcball is owned through a raw pointer and deleted in the destructor; the legend is a child
// widget that Qt deletes with this one.
GLArea::GLArea(QWidget* parent) : QOpenGLWidget(parent), m_arcBall(new CArcBall())
{
    setFormat(ViewFormat());
    // The models draw and pick through GL from the first repaint on.
    Draw::InstallGLModelDrawer();
    m_arcBall->Reset();
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    m_legend = new ColorLegend(this);
}

GLArea::~GLArea()
{
    // The display list is deleted first, while the context may still be valid.
    deleteFrozenList();
    delete m_arcBall;
}

// ---------------------------------------------------------------- GL hooks

void GLArea::initializeGL()
{
    // Opaque clear: the view's framebuffer is composed into the window as an
    // image, so a transparent clear would let the window show through.
    glClearColor(m_clearColor.x, m_clearColor.y, m_clearColor.z, 1.0f);
    glShadeModel(GL_SMOOTH);

    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // A w of 0 makes both lights directional, shining from upper left front and upper right front.
    const GLfloat leftPos[4] = {-3.0f, 3.0f, 3.0f, 0.0f};
    const GLfloat rightPos[4] = {3.0f, 3.0f, 3.0f, 0.0f};
    // GL transforms a light position by the modelview matrix current at this call, and no paint
    // sets the lights again, so they keep their place relative to the camera while the model
    // turns.
    glLightfv(GL_LIGHT0, GL_POSITION, leftPos);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightfv(GL_LIGHT1, GL_POSITION, rightPos);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT1, GL_SPECULAR, white);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);

    const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, grey);

    glEnable(GL_DEPTH_TEST);
    // Standard alpha blending, which the translucent overlays (alpha 0.4 to 0.7) rely on.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
}

void GLArea::resizeGL(int w, int h)
{
    const qreal dpr = devicePixelRatioF();
    // Qt gives w and h in device-independent pixels, but the viewport is in device pixels; for
    // example, 800 x 600 at ratio 2 gives 1600 x 1200.
    glViewport(0, 0, static_cast<GLsizei>(w * dpr), static_cast<GLsizei>(h * dpr));

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A zero-height view (collapsed layout) must not produce an infinite
    // aspect ratio.
    const double aspect = static_cast<double>(w) / (h > 0 ? h : 1);
    // A 60-degree vertical field of view, with near and far planes at 0.01 and 100.
    gluPerspective(60.0, aspect, 0.01, 100.0);

    glMatrixMode(GL_MODELVIEW);
    // Leaves modelview as the current matrix mode, with the camera loaded.
    loadCameraMatrix();
}

void GLArea::loadCameraMatrix()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(m_eye.x, m_eye.y, m_eye.z, m_target.x, m_target.y, m_target.z, 0.0, 1.0, 0.0);
}

void GLArea::drawBackgroundGradient()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // GL_ENABLE_BIT saves the flags changed below, so glPopAttrib restores depth test, lighting
    // and texturing as they were. With depth testing off, the square also writes no depth and
    // cannot hide the model drawn after it.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);

    // Top-left, bottom-left, top-right, bottom-right: two triangles covering the whole clip
    // square, with colours blended from top to bottom.
    glBegin(GL_TRIANGLE_STRIP);
    glColor3f(m_gradientTop.x, m_gradientTop.y, m_gradientTop.z);
    glVertex2f(-1.0f, 1.0f);
    glColor3f(m_gradientBottom.x, m_gradientBottom.y, m_gradientBottom.z);
    glVertex2f(-1.0f, -1.0f);
    glColor3f(m_gradientTop.x, m_gradientTop.y, m_gradientTop.z);
    glVertex2f(1.0f, 1.0f);
    glColor3f(m_gradientBottom.x, m_gradientBottom.y, m_gradientBottom.z);
    glVertex2f(1.0f, -1.0f);
    glEnd();

    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void GLArea::applyLighting()
{
    if (m_glLighting)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
}

void GLArea::paintGL()
{
    ++m_paintCount;
    // The clear colour is set again on each paint so that setBackgroundColor takes effect without
    // reinitialising.
    glClearColor(m_clearColor.x, m_clearColor.y, m_clearColor.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The gradient covers the whole view as soon as a model is loaded, so the
    // clear colour shows only while the list is empty.
    const bool hasModels = m_frozen ? m_frozenHasModels : (theModelList && theModelList->GetModelNum() > 0);
    if (hasModels)
        drawBackgroundGradient();

    applyLighting();

    loadCameraMatrix();
    glPushMatrix();
    // The arcball rotation is applied after the camera, so the model turns about its own origin;
    // the push and pop leave the plain camera matrix in place after the paint.
    glMultMatrixf(m_arcBall->GetGLMatrix());
    if (m_frozen) {
        // A frozen view replays the recorded list instead of drawing the models; a list id of 0
        // draws nothing.
        if (m_frozenList != 0)
            glCallList(m_frozenList);
    } else if (theModelList && theModelList->HasCurrentModel()) {
        theModelList->DrawCurrentModel();
    }
    glPopMatrix();
    glFlush();
}

void GLArea::repaintNow()
{
    // Re-records a frozen view first, so a newly loaded model shows even while frozen; repaint
    // paints at once rather than on the next event cycle.
    refreeze();
    repaint();
}

void GLArea::deleteFrozenList()
{
    // Returns early, keeping the id, when there is no list or no valid context to delete it in.
    if (m_frozenList == 0 || !isValid())
        return;
    makeCurrent();
    glDeleteLists(m_frozenList, 1);
    doneCurrent();
    m_frozenList = 0;
}

void GLArea::freeze()
{
    m_frozen = true;
    refreeze();
}

void GLArea::refreeze()
{
    if (!m_frozen)
        return;
    // Recorded even without a context, so paintGL can still decide whether to draw the gradient.
    m_frozenHasModels = theModelList && theModelList->GetModelNum() > 0;
    // Without a context yet (a window not shown) there is nothing to draw
    // from; the view shows the background until it is unfrozen.
    if (!isValid())
        return;
    makeCurrent();
    // One list is reused across refreezes; glGenLists returns 0 on failure, and nothing is then
    // recorded.
    if (m_frozenList == 0)
        m_frozenList = glGenLists(1);
    if (m_frozenList != 0) {
        // Lighting as a paint sets it: the drawing reads it while recorded.
        applyLighting();
        // GL_COMPILE records the drawing without executing it and replaces the list's previous
        // contents.
        glNewList(m_frozenList, GL_COMPILE);
        if (theModelList && theModelList->HasCurrentModel())
            theModelList->DrawCurrentModel();
        glEndList();
    }
    doneCurrent();
}

void GLArea::unfreeze()
{
    if (!m_frozen)
        return;
    m_frozen = false;
    deleteFrozenList();
    // Schedules a paint that draws the live models again.
    update();
}

void GLArea::showLegend(const ColorLegendInfo& info)
{
    m_legend->setInfo(info);
    // Placed after setInfo, because the position depends on the newly resized height.
    placeLegend();
    m_legend->show();
    m_legend->raise();
}

void GLArea::hideLegend()
{
    m_legend->hide();
}

void GLArea::placeLegend()
{
    // Eight pixels in from the left and bottom edges, clamped to 0 when the view is shorter than
    // the legend; for example, a 300-pixel view and a 70-pixel legend give y = 222.
    m_legend->move(8, std::max(0, height() - m_legend->height() - 8));
}

void GLArea::resizeEvent(QResizeEvent* event)
{
    QOpenGLWidget::resizeEvent(event);
    placeLegend();
}

bool GLArea::pushSceneMatrix()
{
    // Returns false without a context. After a true result the caller must call popSceneMatrix,
    // which pops the matrix and releases the context.
    if (!isValid())
        return false;
    makeCurrent();
    // The same camera and arcball matrices that paintGL uses, so projections made here match the
    // picture on screen.
    loadCameraMatrix();
    glPushMatrix();
    glMultMatrixf(m_arcBall->GetGLMatrix());
    return true;
}

void GLArea::popSceneMatrix()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    doneCurrent();
}

QPoint GLArea::toWindowCoords(const QPoint& p) const
{
    const qreal dpr = devicePixelRatioF();
    // Flips y to GL's bottom-up window coordinates and scales to device pixels; at ratio 2 in a
    // 300-pixel-high widget, (10, 100) becomes (20, 400).
    return QPoint(qRound(p.x() * dpr), qRound((height() - p.y()) * dpr));
}

// ---------------------------------------------------------------- operations

void GLArea::loadTriMesh(const QString& path, int format)
{
    // encodeName gives the local 8-bit file name that the model list opens; decodeName in
    // currentModelPath reverses it.
    if (theModelList)
        theModelList->AddTriMesh(QFile::encodeName(path).constData(), format);
    repaintNow();
}

void GLArea::loadPtCloud(const QString& path, int format)
{
    if (theModelList)
        theModelList->AddPtCloud(QFile::encodeName(path).constData(), format);
    repaintNow();
}

void GLArea::setRenderMode(int mode)
{
    if (theModelList)
        theModelList->SetRenderMode(mode);
    // Only schedules a paint; a frozen view keeps showing its recorded list.
    update();
}

int GLArea::renderMode() const
{
    return theModelList ? theModelList->GetRenderMode() : 0;
}

void GLArea::setLight(bool on)
{
    // Kept in the view for applyLighting at each paint, and passed to the model list as well.
    m_glLighting = on;
    if (theModelList)
        theModelList->SetLightOn(on);
    update();
}

bool GLArea::isLightOn() const
{
    return theModelList ? theModelList->IsLightOn() : true;
}

void GLArea::toggleDisplayFlag(int index)
{
    if (theModelList)
        theModelList->SetDisplayFlag(index, !theModelList->GetDisplayFlag(index));
    update();
}

bool GLArea::displayFlag(int index) const
{
    return theModelList ? theModelList->GetDisplayFlag(index) : false;
}

void GLArea::navigateBackward()
{
    if (theModelList)
        theModelList->NavigateBackward();
}

void GLArea::navigateForward()
{
    if (theModelList)
        theModelList->NavigateForward();
}

void GLArea::toggleRotation()
{
    if (m_rotationTimerId != 0) {
        killTimer(m_rotationTimerId);
        m_rotationTimerId = 0;
    } else {
        // An id of 0 means stopped; startTimer returns 0 on failure, which leaves rotation off.
        // Otherwise it ticks every 50 ms.
        m_rotationTimerId = startTimer(50);
    }
}

void GLArea::resetCamera()
{
    // The eye sits 2 units along +z, looking at the origin.
    m_eye = Vector3(0.0f, 0.0f, 2.0f);
    m_target = Vector3(0.0f, 0.0f, 0.0f);
    m_arcBall->Reset();
    update();
}

void GLArea::setBackgroundColor(const QColor& color)
{
    // The colour's alpha is dropped, because the clear always uses alpha 1.
    m_clearColor = Vector3(static_cast<float>(color.redF()), static_cast<float>(color.greenF()),
                           static_cast<float>(color.blueF()));
    update();
}

void GLArea::setInteractionMode(int mode)
{
    m_interactionMode = mode;
    setCursor(mode == kModePan ? Qt::ClosedHandCursor : Qt::ArrowCursor);
}

void GLArea::clearSelection()
{
    if (theModelList)
        theModelList->ClearSelection();
    update();
}

void GLArea::setSelectElement(int element)
{
    if (theModelList)
        theModelList->SetSelectElement(element);
}

void GLArea::setSelectShape(int shape)
{
    if (theModelList)
        theModelList->SetSelectShape(shape);
}

QString GLArea::currentModelPath() const
{
    if (!theModelList || !theModelList->HasCurrentModel())
        return QString();
    return QFile::decodeName(theModelList->GetCurrentModel()->GetFilePath());
}

int GLArea::currentModelType() const
{
    if (!theModelList || !theModelList->HasCurrentModel())
        return 0;
    return theModelList->GetCurrentModel()->GetModelType();
}

Tri::CTriMesh* GLArea::currentMesh() const
{
    if (!theModelList || !theModelList->HasCurrentModel())
        return nullptr;
    CGeoModel* model = theModelList->GetCurrentModel();
    // The type is checked before the static_cast, so any other model type yields a null pointer.
    if (model->GetModelType() != kModelTriMesh)
        return nullptr;
    return static_cast<Tri::CTriMesh*>(model);
}
