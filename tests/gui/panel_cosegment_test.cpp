// The Co-Seg tab's "Co-Segment" group in a real window: three generated
// goblets with patches are co-segmented with the group's options (AGD and
// CG), the files are written, and the view shows every triangle in the
// colour of its part; the widgets are read when the button is clicked.
#include "app/CoSegPanel.h"
#include "app/MainWindow.h"
#include "geometry/TriMesh.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/PanelFixture.h"
#include "gui/support/PanelTestSupport.h"
#include "gui/support/RenderProbe.h"
#include "overseg/OverSeg.h"
#include "render/DrawHelpers.h"
#include "view/GLArea.h"
#include "workbench/SegBatchCommands.h"
#include "workbench/Workbench.h"

#include "ShapeFamily.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <set>

using namespace guitest;

class PanelCoSegmentTest : public PanelFixture {
    Q_OBJECT

public:
    PanelCoSegmentTest() : PanelFixture(QSize(1200, 900)) {}

protected:
    // Three goblets and their over-segmentations into 20 patches.
    void prepareFolder() override
    {
        // Builds three goblets of about 900 triangles and writes them. Each is reloaded and
        // over-segmented into 20 patches, and the patch labels are written as name_20.txt. compute
        // takes the count by reference, and the check confirms it stayed 20.
        family::FamilyOptions options;
        options.count = 3;
        options.triangles = 900;
        for (const family::FamilyModel& model : family::MakeFamily(options)) {
            std::string error;
            QVERIFY2(family::WriteFamilyModel(model, dir().toStdString(), error), error.c_str());
            Tri::CTriMesh mesh;
            QVERIFY(mesh.LoadModel(path(QString::fromStdString(model.name + ".off")).toStdString().c_str(), 3));
            COverSeg overseg(&mesh);
            int count = 20;
            std::vector<int> labels;
            overseg.compute(count, labels);
            QCOMPARE(count, 20);
            writeIntLines(dir(), QString::fromStdString(model.name + "_20.txt"), labels);
            m_names << QString::fromStdString(model.name);
        }
    }

private slots:
    void coSegmentsTheSetAndShowsPartColours()
    {
        // The button must be wired to exactly this one slot.
        QCOMPARE(clickedSlots(panel().pB_CoSegment), QStringList{"MainWindow::coseg_cosegment()"});
        std::vector<std::string> files;
        for (const QString& name : m_names)
            files.push_back(path(name + "_20.txt").toStdString());
        StdoutCapture loading;
        // Loads the models and patches through the batch command directly. The loading output is
        // captured and discarded so it stays out of the console text checked below.
        QVERIFY(cmdLoadModelWithPatch(wb(), {}, files).ok);
        loading.text();
        Tri::CTriMesh* mesh = current();
        QVERIFY(mesh);
        m_window->glArea()->resetCamera();
        // The surface without colours first.
        mesh->SetDisplayFlag(kShowLabelColors, false);
        m_window->glArea()->update();
        QTest::qWait(50);
        const QImage surface = m_window->glArea()->grabFramebuffer();
        const RenderProbe::SceneMatrices m = RenderProbe::ReadSceneMatrices(*m_window->glArea());

        panel().lE_CoSeg_NumParts->setText("3");
        // "abc" cannot be read as a number, so the bin count falls back to 16, as "k = 16" in the
        // console shows.
        panel().lE_CoSeg_Bins->setText("abc");  // unreadable: 16
        panel().cB_CoSegSDF->setChecked(false);
        panel().cB_CoSegGCurv->setChecked(false);
        const QString console = clickAndCapture(panel().pB_CoSegment);
        QVERIFY2(console.contains(" # coseg: Co-segment into 3 parts:\n   SDF = 0, AGD = 2, GCurv = 0, CG = 2, "
                                  "k = 16, values = computed\n"),
                 qPrintable(console));
        QVERIFY2(console.contains(" # co-segmentation is finished!\n"), qPrintable(console));

        // Every model must show label colours. Its _cs.seg file must equal its mesh labels, and
        // its _cs.txt file must have one value per patch (20). The check takes model(i) to be the
        // i-th name in m_names.
        for (int i = 0; i < 3; ++i) {
            const Tri::CTriMesh& each = *model(i);
            QVERIFY(each.GetDisplayFlag(kShowLabelColors));
            QCOMPARE(readInts(path(m_names[i] + "_20_cs.seg")), labelsOf(each));
            QCOMPARE(readInts(path(m_names[i] + "_20_cs.txt")).size(), std::size_t(20));
        }

        // Triangles facing the camera show their part's colour over the
        // surface, as label colours are drawn; at least two parts show.
        const QImage after = m_window->glArea()->grabFramebuffer();
        const std::vector<int> labels = labelsOf(*mesh);
        int probed = 0, matching = 0;
        std::set<int> parts;
        // Only triangles whose normal z is at least 0.9 are probed. The expected pixel is the part
        // colour blended at 0.5 over the baseline pixel, with a tolerance of 3.
        for (int t = 0; t < mesh->m_nTriangles; ++t) {
            if (mesh->m_pTriangles[t].m_normal.z < 0.9f)
                continue;
            const QPointF at = RenderProbe::ToWidget(m, mesh->m_pTriangles[t].m_center);
            Draw::Rgb c{};
            QVERIFY(Draw::LabelColor(labels[t], &c));
            const QColor expected = RenderProbe::Blend(c.r, c.g, c.b, 0.5f, RenderProbe::PixelAt(surface, at));
            ++probed;
            if (RenderProbe::Near(RenderProbe::PixelAt(after, at), expected, 3)) {
                ++matching;
                parts.insert(labels[t]);
            }
        }
        QVERIFY(probed > 20);
        // Integer arithmetic sets the threshold: with 25 probed, 25·8/10 = 20 must match.
        QVERIFY2(matching >= probed * 8 / 10, qPrintable(QString("%1 of %2").arg(matching).arg(probed)));
        QVERIFY(parts.size() >= 2);
    }

private:
    // Filled in prepareFolder in generation order, which is also the order the _20.txt files are
    // loaded in.
    QStringList m_names;
};

QTEST_MAIN(PanelCoSegmentTest)
#include "panel_cosegment_test.moc"
