// The OpenGL view in a real window: background (clear colour while empty,
// gradient once a model is loaded), zoom, pan, arcball rotation, Reset
// Camera, auto-rotation, the S and A keys and part painting. Input goes in as
// real mouse, wheel and key events; frames are grabbed from the view.
#include "app/MainWindow.h"
#include "geometry/TriMesh.h"
#include "gui/support/GuiTestSupport.h"
#include "view/ArcBall.h"
#include "view/GLArea.h"
#include "workbench/Workbench.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <memory>

using namespace guitest;

namespace {

// A wheel event of `notches` 120-unit steps (positive = away from the user).
void Wheel(QWidget* widget, int notches)
{
    const QPointF pos(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// A mouse drag with `button` held, through the widget's event handlers.
void Drag(QWidget* widget, Qt::MouseButton button, QPoint from, QPoint to)
{
    QTest::mousePress(widget, button, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)), Qt::NoButton, button,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, button, Qt::NoModifier, to);
}

void Click(QWidget* widget, Qt::MouseButton button, QPoint at)
{
    QTest::mousePress(widget, button, Qt::NoModifier, at);
    QTest::mouseRelease(widget, button, Qt::NoModifier, at);
}

// Background pixels (gradient, black to light blue) are clearly bluer than
// red; the model's grey is not.
bool IsBackground(const QColor& c)
{
    return c.blue() > c.red() + 20 || (c.red() < 16 && c.green() < 16 && c.blue() < 16);
}

// First and last column of the middle row that the model covers, or
// (-1, -1) when it covers none.
std::pair<int, int> ModelSpanOnMiddleRow(const QImage& frame)
{
    const int y = frame.height() / 2;
    int first = -1, last = -1;
    for (int x = 0; x < frame.width(); ++x) {
        if (!IsBackground(frame.pixelColor(x, y))) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

// Rotation angle of the view's arcball orientation.
double ArcBallAngle(const GLArea& view)
{
    return 2.0 * std::acos(std::fmin(1.0, std::fabs(static_cast<double>(view.arcBall().GetOrientation().w))));
}

bool IsIdentity(const float* m)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(m[i] - ((i % 5 == 0) ? 1.0f : 0.0f)) > 1e-6f)
            return false;
    return true;
}

}  // namespace

class GLAreaTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;

    GLArea* view() { return m_window->glArea(); }
    QAction* action(const char* name) { return m_window->findChild<QAction*>(QLatin1String(name)); }
    void loadCube() { m_window->openTriMeshFiles({writeCubeOff(m_dir->path(), "cube.off")}); }
    Tri::CTriMesh* mesh()
    {
        return static_cast<Tri::CTriMesh*>(m_window->workbench().m_modelList.GetCurrentModel());
    }
    // Widget pixel of a point on the cube's front face (model z = 0.57735)
    // under the start camera: eye (0, 0, 2), 60 degree vertical field.
    QPoint frontFacePixel(float x, float y)
    {
        const double k = (view()->height() / 2.0) / (std::tan(M_PI / 6.0) * (2.0 - 0.57735));
        return QPoint(qRound(view()->width() / 2.0 + x * k), qRound(view()->height() / 2.0 - y * k));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_window = showMainWindow();
        // The pixel checks assume a landscape view with room around the
        // model, whatever width the dock and tool bars take.
        m_window->resize(1400, 900);
        QTRY_VERIFY(view()->width() > view()->height() + 100);
    }
    void cleanup()
    {
        m_window.reset();
        m_dir.reset();
    }

    void backgroundIsClearColourWhileEmptyThenGradient()
    {
        const QImage empty = view()->grabFramebuffer();
        QCOMPARE(empty.size(), view()->size());
        for (const QPoint& p : {QPoint(2, 2), QPoint(empty.width() / 2, empty.height() / 2),
                                QPoint(empty.width() - 3, empty.height() - 3)})
            QVERIFY2(colorNear(empty.pixelColor(p), 128, 128, 128, 2), "grey clear colour");

        loadCube();
        const QImage loaded = view()->grabFramebuffer();
        const int h = loaded.height();
        QVERIFY(colorNear(loaded.pixelColor(3, 0), 0, 0, 0, 4));
        QVERIFY(colorNear(loaded.pixelColor(loaded.width() - 3, 0), 0, 0, 0, 4));
        QVERIFY(colorNear(loaded.pixelColor(3, h - 1), 128, 128, 255, 4));
        QVERIFY(colorNear(loaded.pixelColor(3, h / 2), 64, 64, 128, 4));
        // The cube is drawn in the middle, not the background.
        QVERIFY(!IsBackground(loaded.pixelColor(loaded.width() / 2, h / 2)));
    }

    void backgroundColourShowsOnlyWhileEmpty()
    {
        loadCube();
        answerNextModalDialog([](QWidget* dialog) {
            auto* colors = qobject_cast<QColorDialog*>(dialog);
            QVERIFY(colors);
            QCOMPARE(colors->currentColor(), QColor(Qt::gray));
            colors->setCurrentColor(QColor(255, 0, 0));
            colors->accept();
        });
        action("act_view_bkgcolor")->trigger();
        QCOMPARE(view()->clearColor().x, 1.0f);
        QVERIFY(colorNear(view()->grabFramebuffer().pixelColor(3, 0), 0, 0, 0, 4));

        action("act_file_clear_all_models")->trigger();
        const QImage cleared = view()->grabFramebuffer();
        QVERIFY(colorNear(cleared.pixelColor(3, 0), 255, 0, 0, 2));
        QVERIFY(colorNear(cleared.pixelColor(cleared.width() / 2, cleared.height() / 2), 255, 0, 0, 2));
    }

    void cancelledColourDialogKeepsTheColour()
    {
        answerNextModalDialog([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
        view()->setBackgroundColor(QColor(0, 255, 0));
        loadCube();
        action("act_view_bkgcolor")->trigger();
        QCOMPARE(view()->clearColor().y, 1.0f);
        QCOMPARE(view()->clearColor().x, 0.0f);
    }

    void wheelZoomsAndStopsBeforeTheTarget()
    {
        loadCube();
        const auto before = ModelSpanOnMiddleRow(view()->grabFramebuffer());
        Wheel(view(), 1);
        QCOMPARE(view()->eye().z, 1.75f);
        const auto closer = ModelSpanOnMiddleRow(view()->grabFramebuffer());
        QVERIFY(closer.second - closer.first > before.second - before.first);

        Wheel(view(), 6);
        QCOMPARE(view()->eye().z, 0.25f);
        Wheel(view(), 1);  // would reach the target: clamped
        QCOMPARE(view()->eye().z, 0.1f);
        Wheel(view(), -4);  // no upper limit going back
        QCOMPARE(view()->eye().z, 1.1f);
        Wheel(view(), -8);
        QCOMPARE(view()->eye().z, 3.1f);
        QCOMPARE(view()->target().z, 0.0f);
    }

    void rightDragPans()
    {
        loadCube();
        const auto before = ModelSpanOnMiddleRow(view()->grabFramebuffer());
        QTest::mousePress(view(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
        QCOMPARE(view()->interactionMode(), 1);
        QCOMPARE(view()->cursor().shape(), Qt::ClosedHandCursor);
        QMouseEvent move(QEvent::MouseMove, QPointF(200, 100), view()->mapToGlobal(QPointF(200, 100)),
                         Qt::NoButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(view(), &move);
        QTest::mouseRelease(view(), Qt::RightButton, Qt::NoModifier, QPoint(200, 100));
        QCOMPARE(view()->interactionMode(), 0);
        QCOMPARE(view()->cursor().shape(), Qt::ArrowCursor);

        QVERIFY(std::fabs(view()->eye().x + 0.2f) < 1e-5f);
        QVERIFY(std::fabs(view()->target().x + 0.2f) < 1e-5f);
        QCOMPARE(view()->eye().y, 0.0f);
        QCOMPARE(view()->target().z, 0.0f);
        QCOMPARE(view()->eye().z, 2.0f);
        // The eye went left, so the cube moved right on screen.
        const auto after = ModelSpanOnMiddleRow(view()->grabFramebuffer());
        QVERIFY(after.first > before.first + 20);
        QVERIFY(after.second > before.second + 20);

        // Dragging up moves the eye down.
        Drag(view(), Qt::RightButton, QPoint(100, 300), QPoint(100, 250));
        QVERIFY(std::fabs(view()->eye().y + 0.1f) < 1e-5f);
        QVERIFY(std::fabs(view()->target().y + 0.1f) < 1e-5f);
    }

    void leftDragRotatesAndResetCameraRestores()
    {
        loadCube();
        const QImage start = view()->grabFramebuffer();
        const QPoint centre(view()->width() / 2, view()->height() / 2);
        Drag(view(), Qt::LeftButton, centre, centre + QPoint(120, 40));
        QVERIFY(ArcBallAngle(*view()) > 0.2);
        QVERIFY(!IsIdentity(view()->arcBall().GetGLMatrix()));
        QVERIFY(view()->grabFramebuffer() != start);

        Drag(view(), Qt::RightButton, QPoint(100, 100), QPoint(180, 60));
        Wheel(view(), 3);
        action("act_view_resetcamera")->trigger();
        QCOMPARE(view()->eye().x, 0.0f);
        QCOMPARE(view()->eye().y, 0.0f);
        QCOMPARE(view()->eye().z, 2.0f);
        QCOMPARE(view()->target().x, 0.0f);
        QCOMPARE(view()->target().y, 0.0f);
        QVERIFY(IsIdentity(view()->arcBall().GetGLMatrix()));
        QVERIFY(view()->grabFramebuffer() == start);
    }

    void rotateSceneTurnsAboutTheVerticalAxis()
    {
        loadCube();
        action("act_view_rotate")->trigger();
        QVERIFY(view()->isRotating());
        QTRY_VERIFY_WITH_TIMEOUT(ArcBallAngle(*view()) > 0.05, 5000);
        const ArcQuat q = view()->arcBall().GetOrientation();
        QVERIFY(std::fabs(q.x) < 1e-4f);
        QVERIFY(std::fabs(q.z) < 1e-4f);

        action("act_view_rotate")->trigger();
        QVERIFY(!view()->isRotating());
        const float w = view()->arcBall().GetOrientation().w;
        QTest::qWait(200);
        QCOMPARE(view()->arcBall().GetOrientation().w, w);
    }

    void lightSwitchChangesTheShading()
    {
        // Smooth shading with the cube's corner normals: lit, the front face
        // is bright at its upper right corner and dark at its lower right;
        // unlit, it is flat grey.
        loadCube();
        const QPoint upper = frontFacePixel(0.45f, 0.45f);
        const QPoint lower = frontFacePixel(0.45f, -0.45f);
        auto shading = [&] {
            const QImage frame = view()->grabFramebuffer();
            return frame.pixelColor(upper).red() - frame.pixelColor(lower).red();
        };
        auto flatGrey = [&] {
            const QImage frame = view()->grabFramebuffer();
            return colorNear(frame.pixelColor(upper), 128, 128, 128, 3) &&
                   colorNear(frame.pixelColor(lower), 128, 128, 128, 3);
        };
        QVERIFY(shading() > 60);

        action("act_render_light_switch")->trigger();
        QVERIFY(!action("act_render_light_switch")->isChecked());
        QVERIFY(!view()->isLightOn());
        QVERIFY(flatGrey());

        // Another model is lit again; coming back switches the light off.
        m_window->openTriMeshFiles({writeCubeOff(m_dir->path(), "second.off")});
        QVERIFY(shading() > 60);
        action("act_view_backward")->trigger();
        QVERIFY(flatGrey());
        action("act_render_light_switch")->trigger();
        QVERIFY(shading() > 60);
    }

    void holdingSSelectsTemporarily()
    {
        loadCube();
        QTest::keyPress(view(), Qt::Key_S);
        QCOMPARE(view()->interactionMode(), 2);
        // Auto-repeat while held changes nothing.
        QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"), true);
        QApplication::sendEvent(view(), &repeatRelease);
        QCOMPARE(view()->interactionMode(), 2);
        QTest::keyRelease(view(), Qt::Key_S);
        QCOMPARE(view()->interactionMode(), 0);

        // A selection mode entered from the menu outlives S.
        action("act_edit_select")->trigger();
        QTest::keyClick(view(), Qt::Key_S);
        QCOMPARE(view()->interactionMode(), 2);
        // In select mode drags neither rotate nor pan.
        Drag(view(), Qt::LeftButton, QPoint(50, 50), QPoint(250, 150));
        QVERIFY(IsIdentity(view()->arcBall().GetGLMatrix()));
        QCOMPARE(view()->eye().x, 0.0f);
    }

    void keyATogglesPartPainting()
    {
        QString console;
        {
            StdoutCapture capture;
            QTest::keyClick(view(), Qt::Key_A);
            QTest::keyClick(view(), Qt::Key_A);
            QTest::keyClick(view(), Qt::Key_A);
            console = capture.text();
        }
        QCOMPARE(console, QStringLiteral(" * Key_A = 1\n * Key_A = 0\n * Key_A = 1\n"));
        QVERIFY(view()->isPartPainting());
    }

    void partPaintingPicksAndPaintsLabels()
    {
        loadCube();
        for (int t = 0; t < mesh()->m_nTriangles; ++t)
            mesh()->m_pTriangles[t].m_label = 10 + t;
        QTest::keyClick(view(), Qt::Key_A);
        QVERIFY(view()->isPartPainting());

        // The two front triangles share the diagonal y = x of the face.
        const QPoint upperLeft = frontFacePixel(-0.3f, 0.1f);   // triangle 1 (4 6 7)
        const QPoint lowerRight = frontFacePixel(0.3f, -0.1f);  // triangle 0 (4 5 6)
        QString console;
        {
            StdoutCapture capture;
            Click(view(), Qt::RightButton, upperLeft);
            Click(view(), Qt::RightButton, QPoint(3, 3));  // background: nothing
            console = capture.text();
        }
        QCOMPARE(console, QStringLiteral("tIdx = 1; nCurrPart = 11\n"));
        QCOMPARE(view()->currentPartLabel(), 11);
        QCOMPARE(view()->interactionMode(), 0);  // no pan in painting mode

        Click(view(), Qt::LeftButton, lowerRight);
        QCOMPARE(mesh()->m_pTriangles[0].m_label, 11);
        QVERIFY(mesh()->m_pTriangles[0].m_bSelected);  // a single pick marks the face
        QCOMPARE(mesh()->m_pTriangles[2].m_label, 12);  // the back face is untouched
        // Painting clicks do not rotate.
        QVERIFY(IsIdentity(view()->arcBall().GetGLMatrix()));

        // Leaving painting mode: left drags rotate again.
        QTest::keyClick(view(), Qt::Key_A);
        const QPoint centre(view()->width() / 2, view()->height() / 2);
        Drag(view(), Qt::LeftButton, centre, centre + QPoint(80, 0));
        QVERIFY(ArcBallAngle(*view()) > 0.1);
    }

    void inputWithoutModelsChangesNoModel()
    {
        QTest::keyClick(view(), Qt::Key_A);
        Click(view(), Qt::RightButton, QPoint(200, 200));
        Click(view(), Qt::LeftButton, QPoint(200, 200));
        QCOMPARE(view()->currentPartLabel(), -1);
        QTest::keyClick(view(), Qt::Key_A);
        Wheel(view(), 2);
        QCOMPARE(view()->eye().z, 1.5f);
        QTest::keyPress(view(), Qt::Key_S);
        Drag(view(), Qt::LeftButton, QPoint(10, 10), QPoint(100, 100));
        QTest::keyRelease(view(), Qt::Key_S);
        QCOMPARE(m_window->workbench().m_modelList.GetModelNum(), 0);
        QVERIFY(colorNear(view()->grabFramebuffer().pixelColor(5, 5), 128, 128, 128, 2));
    }
};

QTEST_MAIN(GLAreaTest)
#include "glarea_test.moc"
