// The panel's RefineBoundary button in a real window: an octahedron whose
// lower segment reaches one ring of triangles above the equator (a closed
// crease) gets its border moved onto the equator, the console shows the
// pair's lines, and the view repaints the ring in the upper segment's colour.
#include "app/CoSegPanel.h"
#include "app/MainWindow.h"
#include "render/DrawHelpers.h"
#include "geometry/TriMesh.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/PanelFixture.h"
#include "gui/support/PanelTestSupport.h"
#include "gui/support/RenderProbe.h"
#include "overseg/SegTestMeshes.h"
#include "view/GLArea.h"
#include "workbench/Workbench.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace guitest;

// The window opens at 1200 by 900. The single test checks the button's wiring, the labels after
// refinement and the repainted pixels.
class PanelRefineTest : public PanelFixture {
    Q_OBJECT

public:
    PanelRefineTest() : PanelFixture(QSize(1200, 900)) {}

private slots:
    void buttonMovesTheBorderOntoTheCreaseAndRepaints()
    {
        // The button must be connected to exactly one slot.
        QCOMPARE(clickedSlots(m_window->panel()->pB_RefineBoundary),
                 QStringList{"MainWindow::coseg_refine_boundary()"});

        // k sets both the octahedron's subdivision and the height apex/k of the band that is
        // mislabelled.
        const int k = 6;
        const QString file = path("octa.off");
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray::fromStdString(segtest::offText(segtest::subdividedOctahedron(k))));
        }
        m_window->openTriMeshFiles({file});
        Tri::CTriMesh* mesh = current();
        QVERIFY(mesh);
        m_window->glArea()->resetCamera();

        // apex ends as the highest vertex z. Starting at 0 is enough because the octahedron has
        // vertices above z = 0.
        float apex = 0.0f;
        for (int v = 0; v < mesh->m_nVertices; ++v)
            apex = std::max(apex, mesh->m_pVertices[v].m_position.z);
        std::vector<int> expected, ring;
        // Triangles above apex/k get label 2 and the rest get 6, while the expected border is z =
        // 0. For example, with apex 1 and k 6, a centre at z 0.1 is labelled 6, is expected as 2,
        // and joins the ring.
        for (int t = 0; t < mesh->m_nTriangles; ++t) {
            const float z = mesh->m_pTriangles[t].m_center.z;
            mesh->m_pTriangles[t].m_label = z > apex / k ? 2 : 6;
            expected.push_back(z > 0 ? 2 : 6);
            if (z > 0 && z < apex / k)
                ring.push_back(t);
        }
        // A non-empty ring keeps the pixel checks from passing with nothing to check.
        QVERIFY(!ring.empty());

        // The surface without label colours, then with the ring in the lower
        // segment's colour.
        const QImage surface = m_window->glArea()->grabFramebuffer();
        // The frame grabbed before the flag is set has no label colours, and it serves as the base
        // for blending.
        mesh->SetDisplayFlag(kShowLabelColors, true);
        m_window->glArea()->update();
        QTest::qWait(50);
        const RenderProbe::SceneMatrices m = RenderProbe::ReadSceneMatrices(*m_window->glArea());

        StdoutCapture capture;
        clickPanelButton(*m_window->panel(), m_window->panel()->pB_RefineBoundary);
        const QString console = capture.text();
        // The console must open with the patch pair 0 1 and its fuzzy region, before the flow
        // value.
        QVERIFY2(console.startsWith("0 1 \npatch pair = 0 1\nfuzzy region\nFlow = "), qPrintable(console));

        std::vector<int> labels;
        for (int t = 0; t < mesh->m_nTriangles; ++t)
            labels.push_back(mesh->m_pTriangles[t].m_label);
        // Every label must match: the border now lies exactly on the equator.
        QVERIFY(labels == expected);

        const QImage after = m_window->glArea()->grabFramebuffer();
        Draw::Rgb upper{};
        QVERIFY(Draw::LabelColor(2, &upper));
        int checked = 0;
        for (int t : ring) {
            const QPointF at = RenderProbe::ToWidget(m, mesh->m_pTriangles[t].m_center);
            const QColor under = RenderProbe::PixelAt(surface, at);
            // Ring triangles whose centre falls on background are not visible, so they are
            // skipped.
            if (RenderProbe::IsBackground(under))
                continue;
            // Label colours are blended at 0.5 over the uncoloured surface, and each channel may
            // be off by at most 3.
            const QColor want = RenderProbe::Blend(upper.r, upper.g, upper.b, 0.5f, under);
            const QColor got = RenderProbe::PixelAt(after, at);
            QVERIFY2(RenderProbe::Near(got, want, 3),
                     qPrintable(QString("triangle %1: %2, expected %3").arg(t).arg(got.name(), want.name())));
            ++checked;
        }
        // At least one ring triangle must be visible and checked.
        QVERIFY(checked > 0);
    }
};

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(PanelRefineTest)
#include "panel_refine_test.moc"
