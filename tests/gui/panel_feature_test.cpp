// The "Features" tab in a real window: the widgets start as the default
// options say (disabled boxes included), Calc. Std. Feature writes the AGD
// file beside the model, and Tri-Load shows per-triangle values as colours
// on the model (and a file of the wrong length changes nothing).
#include "app/CoSegPanel.h"
#include "app/MainWindow.h"
#include "render/DrawHelpers.h"
#include "geometry/TriMesh.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/PanelFixture.h"
#include "gui/support/PanelTestSupport.h"
#include "gui/support/RenderProbe.h"
#include "view/GLArea.h"
#include "workbench/Workbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <initializer_list>
#include <memory>

using namespace guitest;

// Each private slot is a Qt test function, run in the order it is declared; the fixture opens the
// window at 1200 by 900 pixels.
class PanelFeatureTest : public PanelFixture {
    Q_OBJECT

public:
    PanelFeatureTest() : PanelFixture(QSize(1200, 900)) {}

private:
    // One value per line, value t = t / (count - 1).
    QString writeRamp(const QString& name, int count)
    {
        // The file goes in the fixture's folder through path(name). If it cannot be opened, an
        // empty string is returned and passed on to the caller. With count 432 the lines run 0,
        // 1/431, 2/431 and so on up to 1.
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return QString();
        QTextStream out(&file);
        for (int t = 0; t < count; ++t)
            out << double(t) / double(count - 1) << "\n";
        // The name is taken before the destructors run. At return, out flushes and then file
        // closes, so the caller can load the file straight away.
        return file.fileName();
    }

private slots:
    void widgetsStartAsTheDefaultOptions()
    {
        CoSegPanel& p = panel();
        // Seventeen boxes in all, and each one must start unchecked. The objectName in the message
        // names the box that failed.
        for (QCheckBox* box : {p.cB_StdSDF, p.cB_StdGauCurv, p.cB_StdAGD, p.cB_StdSC, p.cB_StdCG, p.cB_StdUR,
                               p.cB_PtchSDF, p.cB_PtchLPS, p.cB_PtchGauCurv, p.cB_PtchAGD, p.cB_PtchSC, p.cB_PtchCG,
                               p.cB_PtchUR, p.cB_PtchGraph, p.cB_PtchMR, p.cB_AutoStdFeature, p.cB_AutoPtchFeature})
            QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
        QVERIFY(p.cB_Normalize->isChecked());
        QCOMPARE(p.lE_DimPtchFeature->text(), QStringLiteral("100"));
        QCOMPARE(p.cB_URAxis->currentText(), QStringLiteral("Y"));
        QCOMPARE(p.cB_NormStyle->currentText(), QStringLiteral("Mean"));
        // The list type is spelled out because a bare brace list of QCheckBox, QComboBox and
        // QPushButton pointers cannot be deduced to one element type.
        for (QWidget* w : std::initializer_list<QWidget*>{p.cB_StdSDF, p.cB_StdGauCurv, p.cB_PtchSC, p.cB_NormStyle,
                                                          p.pB_LoadVrtFeature})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        // The Tri-Load button must be connected to exactly one slot.
        QCOMPARE(clickedSlots(p.pB_LoadTriFeature), QStringList{"MainWindow::coseg_loadTriFeature()"});
    }

    void calcStdFeatureWritesTheAgdFile()
    {
        m_window->openTriMeshFiles({writeSubdividedCubeOff(dir(), "cube.off", 2)});
        panel().cB_StdAGD->setChecked(true);
        StdoutCapture capture;
        // The console is captured for the whole click, so both the option summary and the finish
        // line printed by the calculation can be checked.
        clickPanelButton(panel(), panel().pB_CalcStdFeature);
        const QString console = capture.text();
        QVERIFY2(console.contains("   SDF = 0, GCuvr = 0, AGD = 2, SC = 0, CG = 0, UR = 0\n"), qPrintable(console));
        QVERIFY2(console.contains(" # calculation is finished!\n"), qPrintable(console));
        // The AGD file takes the model's stem "cube" and is written in the same folder as
        // cube.off.
        QFile agd(path("cube.agd.txt"));
        QVERIFY(agd.open(QIODevice::ReadOnly));
        QCOMPARE(agd.readAll().count('\n'), 48);
    }

    void triLoadShowsTheValuesAsColours()
    {
        // A subdivision of 6 gives 6 × 36 × 2 = 432 triangles.
        m_window->openTriMeshFiles({writeSubdividedCubeOff(dir(), "cube.off", 6)});  // 432 triangles
        Tri::CTriMesh* mesh = current();
        QVERIFY(mesh);
        m_window->glArea()->resetCamera();
        const QImage before = m_window->glArea()->grabFramebuffer();
        const RenderProbe::SceneMatrices m = RenderProbe::ReadSceneMatrices(*m_window->glArea());

        // A wrong count changes nothing, on the model or on screen.
        StdoutCapture wrong;
        // 431 values for 432 triangles must be rejected. The frame is then compared pixel for
        // pixel with the one taken before.
        m_window->loadTriFeatureFile(writeRamp("short.txt", 431));
        QVERIFY(wrong.text().contains("Load Features FAIL!"));
        QVERIFY(!mesh->GetDisplayFlag(kShowFaceValues));
        QCOMPARE(m_window->glArea()->grabFramebuffer(), before);

        // Values rise with the triangle index; the front face (+z, triangles
        // 0..71) shows each value's colour over the grey surface.
        panel().cB_Normalize->setChecked(false);  // min-max only: value t = t / 431
        StdoutCapture good;
        m_window->loadTriFeatureFile(writeRamp("ramp.txt", 432));
        QVERIFY(good.text().contains("  * Load features ... finished!\n"));
        QVERIFY(mesh->GetDisplayFlag(kShowFaceValues));
        QVERIFY(!mesh->GetDisplayFlag(kShowLabelColors));
        // This gives the event loop time to handle the repaint the load asked for before the frame
        // is grabbed.
        QTest::qWait(20);
        const QImage after = m_window->glArea()->grabFramebuffer();
        QSet<QRgb> colours;
        // Each front triangle's centre is projected to a pixel. The expected colour is the
        // colour-map colour for its value, blended at 0.7 over the grey pixel from before the
        // load, and each channel may be off by at most 3.
        for (int t = 0; t < 72; ++t) {
            const QPointF at = RenderProbe::ToWidget(m, mesh->m_pTriangles[t].m_center);
            const Draw::Rgb& c = Draw::ColorMapColor(mesh->m_pTriangles[t].m_value);
            const QColor expected = RenderProbe::Blend(c.r, c.g, c.b, 0.7f, RenderProbe::PixelAt(before, at));
            const QColor got = RenderProbe::PixelAt(after, at);
            QVERIFY2(RenderProbe::Near(got, expected, 3),
                     qPrintable(QString("triangle %1: %2, expected %3").arg(t).arg(got.name(), expected.name())));
            colours.insert(got.rgb());
        }
        // A ramp from 0 to 71/431 over the front face should land on at least three distinct
        // colours.
        QVERIFY2(colours.size() >= 3, "the ramp shows as several colours");
    }
};

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(PanelFeatureTest)
#include "panel_feature_test.moc"
