// The "Computed here" group and the "Evaluation" group in a real window:
// Compute writes the checked value files of every model (or the current
// one), the truth folder's chooser fills its line edit, and Evaluate shows
// the mean scores in the panel and writes evaluation.csv.
#include "app/CoSegPanel.h"
#include "app/MainWindow.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/PanelFixture.h"
#include "gui/support/PanelTestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace guitest;

class PanelComputedTest : public PanelFixture {
    Q_OBJECT

public:
    PanelComputedTest() : PanelFixture(QSize(1200, 1000)) {}

private:
    // Counts newline characters. A missing file gives -1, which tells it apart from an empty
    // file's 0.
    int lineCount(const QString& name)
    {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return -1;
        return file.readAll().count('\n');
    }

private slots:
    void computeWritesTheCheckedFilesOfEveryModel()
    {
        // With n = 3, each of the 6 faces has n² squares of two triangles, so 6·9·2 = 108
        // triangles. The vertex count is 6n² + 2 = 56, which the mincurv and maxcurv line counts
        // check.
        const int n = 3;  // 108 triangles, 56 vertices per cube
        m_window->openTriMeshFiles({writeSubdividedCubeOff(dir(), "a.off", n), writeSubdividedCubeOff(dir(), "b.off", n)});
        CoSegPanel& p = panel();
        QVERIFY(p.cB_CompAll->isChecked());
        QCOMPARE(p.lE_CompRays->text(), QStringLiteral("30"));
        // Every new widget must carry a tooltip. A failure names the widget by its object name.
        const QList<QWidget*> added = {p.gB_Computed,  p.cB_CompSDF,         p.cB_CompGCurv,   p.cB_CompCurvatures,
                                       p.lE_CompRays,  p.cB_CompAll,         p.pB_ComputeFeatures, p.gB_Evaluate,
                                       p.lE_TruthFolder, p.pB_TruthFolder, p.pB_Evaluate,    p.lb_EvalSummary};
        for (QWidget* w : added)
            QVERIFY2(!w->toolTip().isEmpty(), qPrintable(w->objectName()));

        // Nothing checked: says so, writes nothing.
        QString console = clickAndCapture(p.pB_ComputeFeatures);
        QVERIFY2(console.contains("nothing is checked"), qPrintable(console));
        QVERIFY(!QFile::exists(path("a.sdf.txt")));

        p.cB_CompSDF->setChecked(true);
        p.cB_CompCurvatures->setChecked(true);
        p.lE_CompRays->setText("12");
        console = clickAndCapture(p.pB_ComputeFeatures);
        // SDF and Curvatures run on both models, GCurv on none, and All = 2 because cB_CompAll is
        // still checked.
        QVERIFY2(console.contains("   SDF = 2, GCurv = 0, Curvatures = 2, All = 2\n"), qPrintable(console));
        QVERIFY2(console.contains("(12 rays"), qPrintable(console));
        for (const char* name : {"a", "b"}) {
            // The SDF file has one line per triangle (12·9 = 108), while the curvature files have
            // one line per vertex (56).
            QCOMPARE(lineCount(QString("%1.sdf.txt").arg(name)), 12 * n * n);
            QCOMPARE(lineCount(QString("%1.mincurv").arg(name)), 6 * n * n + 2);
            QCOMPARE(lineCount(QString("%1.maxcurv").arg(name)), 6 * n * n + 2);
            QVERIFY(!QFile::exists(path(QString("%1.gcurv.txt").arg(name))));
        }
        // The current model only (b, loaded last).
        p.cB_CompAll->setChecked(false);
        p.cB_CompSDF->setChecked(false);
        p.cB_CompCurvatures->setChecked(false);
        p.cB_CompGCurv->setChecked(true);
        clickAndCapture(p.pB_ComputeFeatures);
        QVERIFY(QFile::exists(path("b.gcurv.txt")));
        QVERIFY(!QFile::exists(path("a.gcurv.txt")));
    }

    void chooserFillsTheTruthFolder()
    {
        QDir(dir()).mkdir("gt");
        const QString wanted = QDir(path("gt")).absolutePath();
        QString caption;
        // The handler ignores any dialog that is not a file dialog. It sets both the directory and
        // the selection to the wanted folder before accepting.
        answerNextModalDialog([&](QWidget* w) {
            auto* files = qobject_cast<QFileDialog*>(w);
            if (!files)
                return;
            caption = files->windowTitle();
            files->setDirectory(wanted);
            files->selectFile(wanted);
            static_cast<QDialog*>(files)->accept();
        });
        clickPanelButton(panel(), panel().pB_TruthFolder);
        // The short wait lets the queued dialog answer and the button's slot finish before the
        // checks.
        QTest::qWait(50);
        QCOMPARE(caption, QStringLiteral("Ground-Truth Folder"));
        QCOMPARE(QDir(panel().lE_TruthFolder->text()).absolutePath(), wanted);
    }

    void evaluateShowsTheMeanScores()
    {
        // n = 1 gives 12 triangles, two per face, which matches faceLabels(2, …).
        const int n = 1;  // 12 triangles: two per cube face
        writeSubdividedCubeOff(dir(), "box.off", n);
        const std::vector<int> faces = faceLabels(2, {0, 1, 2, 3, 4, 5});
        std::vector<int> moved = faces;
        // Moving one triangle's label gives Acc = 11/12 = 0.9167. Of the 66 triangle pairs, 3
        // disagree: the moved triangle with its former partner, and with the two triangles of face
        // 1. So 1-RI = 3/66 = 0.0455.
        moved[1] = 1;  // one of 12 triangles onto the next face's label
        writeIntLines(dir(), "box_seg.seg", moved);
        QDir(dir()).mkdir("gt");
        writeIntLines(path("gt"), "box.seg", faces);
        m_window->loadTriSegFiles({path("box_seg.seg")});
        panel().lE_TruthFolder->setText(path("gt"));
        const QString console = clickAndCapture(panel().pB_Evaluate);
        // The truth file is found in the folder by the model's base name, box.seg for box.off, not
        // by the segmentation file's name.
        QVERIFY2(console.contains(" against " + path("gt") + "/box.seg"), qPrintable(console));
        const QString summary = panel().lb_EvalSummary->text();
        QVERIFY2(summary.startsWith("1 model: 1-RI = 0.0455, "), qPrintable(summary));
        QVERIFY2(summary.contains("Acc = 0.9167"), qPrintable(summary));
        QVERIFY2(summary.contains("evaluation.csv"), qPrintable(summary));
        QVERIFY(QFile::exists(path("evaluation.csv")));
        QVERIFY(panel().lb_EvalSummary->isVisible());
    }
};

QTEST_MAIN(PanelComputedTest)
#include "panel_computed_test.moc"
