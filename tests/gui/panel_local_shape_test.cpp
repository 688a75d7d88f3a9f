// The "Others" tab's axis block in a real window: the widgets start as the
// command's defaults, Change Axis reads them and the view shows the edited
// model, and a mesh whose orientation was changed is still drawn in every
// mode and selectable.
#include "app/CoSegPanel.h"
#include "app/MainWindow.h"
#include "geometry/TriMesh.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/PanelFixture.h"
#include "gui/support/PanelTestSupport.h"
#include "gui/support/RenderProbe.h"
#include "view/GLArea.h"
#include "workbench/LocalShapeCommands.h"
#include "workbench/Workbench.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace guitest;

class PanelLocalShapeTest : public PanelFixture {
    Q_OBJECT

public:
    PanelLocalShapeTest() : PanelFixture(QSize(1000, 800)) {}

private:
    // A box four times as long along x as across, loaded and in view.
    Tri::CTriMesh* loadLongBox()
    {
        std::vector<Vector3> v{{-2, -0.5f, -0.5f}, {2, -0.5f, -0.5f}, {2, 0.5f, -0.5f}, {-2, 0.5f, -0.5f},
                               {-2, -0.5f, 0.5f},  {2, -0.5f, 0.5f},  {2, 0.5f, 0.5f},  {-2, 0.5f, 0.5f}};
        std::vector<RenderProbe::Face> f{{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                         {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
        const QString file = RenderProbe::WriteOff(path("box.off"), v, f);
        m_window->openTriMeshFiles({file});
        m_window->glArea()->resetCamera();
        return current();
    }
    bool coveredAt(const QImage& frame, const Vector3& p)
    {
        const RenderProbe::SceneMatrices m = RenderProbe::ReadSceneMatrices(*m_window->glArea());
        return !RenderProbe::IsBackground(RenderProbe::PixelAt(frame, RenderProbe::ToWidget(m, p)));
    }

private slots:
    void widgetsStartAsTheDefaultsAndReachTheirSlots()
    {
        const ChangeAxisOptions defaults;
        QCOMPARE(panel().cB_ChangeAxis->isChecked(), defaults.changeAxis);
        QCOMPARE(panel().cB_ChangeDir->isChecked(), defaults.changeDirection);
        QCOMPARE(panel().cB_ChangeAxisFrom->currentText(), QString(AxisName(defaults.from)));
        QCOMPARE(panel().cB_ChangeAxisTo->currentText(), QString(AxisName(defaults.to)));
        QCOMPARE(panel().cB_ChangeDirAxis->currentText(), QString(AxisName(defaults.directionAxis)));
        QCOMPARE(clickedSlots(panel().pB_ChangeAxis), QStringList{"MainWindow::coseg_changeAxis()"});
        QCOMPARE(clickedSlots(panel().pB_ChangeOrient), QStringList{"MainWindow::coseg_changeOrient()"});
    }

    // X and Y swapped: the long box stands up in the view; the direction
    // box then mirrors y.
    void changeAxisEditsTheModelAndTheViewShowsIt()
    {
        Tri::CTriMesh* mesh = loadLongBox();
        QVERIFY(mesh);
        const QImage before = m_window->glArea()->grabFramebuffer();
        QVERIFY(coveredAt(before, {0.8f, 0, 0}));
        QVERIFY(!coveredAt(before, {0, 0.8f, 0}));

        panel().cB_ChangeAxis->setChecked(true);  // From X To Y: the initial items
        StdoutCapture capture;
        clickPanelButton(panel(), panel().pB_ChangeAxis);
        QCOMPARE(capture.text(), QString("  fromAxis = 0, toAxis = 1\n"));
        QTest::qWait(50);
        const QImage after = m_window->glArea()->grabFramebuffer();
        QVERIFY(!coveredAt(after, {0.8f, 0, 0}));
        QVERIFY(coveredAt(after, {0, 0.8f, 0}));

        const float y1 = mesh->m_pVertices[1].m_position.y;
        panel().cB_ChangeAxis->setChecked(false);
        panel().cB_ChangeDir->setChecked(true);
        panel().cB_ChangeDirAxis->setCurrentText("Y");
        clickPanelButton(panel(), panel().pB_ChangeAxis);
        QCOMPARE(mesh->m_pVertices[1].m_position.y, -y1);
    }

    // After Change Orient every render mode and overlay draws, and the
    // faces can still be selected.
    void orientationChangeKeepsDrawingAndSelectionWorking()
    {
        Tri::CTriMesh* mesh = loadLongBox();
        QVERIFY(mesh);
        const int c0 = mesh->m_pTriangles[0].m_vIdx[1];
        clickPanelButton(panel(), panel().pB_ChangeOrient);
        QCOMPARE(mesh->m_pTriangles[0].m_vIdx[2], c0);
        for (QAction* mode : {m_window->act_render_points, m_window->act_render_wireframe,
                              m_window->act_render_hlines, m_window->act_render_flines, m_window->act_render_flat,
                              m_window->act_render_smooth, m_window->act_render_vnormal,
                              m_window->act_render_fnormal, m_window->act_render_bbox}) {
            mode->trigger();
            const QImage frame = m_window->glArea()->grabFramebuffer();
            // Points and lines leave the middle of a face empty.
            const bool filled = mode != m_window->act_render_points && mode != m_window->act_render_wireframe &&
                                mode != m_window->act_render_hlines;
            if (filled)
                QVERIFY2(coveredAt(frame, {0, 0, 0}), qPrintable(mode->text()));
        }
        m_window->act_edit_sel_face->trigger();
        m_window->act_edit_sel_rect->trigger();
        GLArea* view = m_window->glArea();
        const QPoint a(view->width() / 2 - 150, view->height() / 2 - 60), b(view->width() / 2 + 150,
                                                                              view->height() / 2 + 60);
        QTest::keyPress(view, Qt::Key_S);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(view, b);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, b);
        QTest::keyRelease(view, Qt::Key_S);
        int selected = 0;
        for (int t = 0; t < mesh->m_nTriangles; ++t)
            selected += mesh->m_pTriangles[t].m_bSelected ? 1 : 0;
        QVERIFY(selected > 0);
    }
};

QTEST_MAIN(PanelLocalShapeTest)
#include "panel_local_shape_test.moc"
