// Result mapping and the exports run from the panel in a real window: Map
// loads the original, shows the mapped labels on it and writes the file,
// without a box when every original was found and with the critical box when
// one is missing; Save Rendering File writes the r_ file; the CVT tab counts
// the sample files in an information box and ends its export with
// "Finished!"; Load SmpPts shows its count box also after a cancelled dialog.
#include "app/CoSegPanel.h"
#include "app/MainWindow.h"
#include "geometry/TriMesh.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/PanelFixture.h"
#include "gui/support/PanelTestSupport.h"
#include "workbench/Workbench.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <set>
#include <vector>

using namespace guitest;

namespace {

// What a message box showed, and its buttons.
struct BoxSeen {
    bool shown = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool yesAndCancel = false;
};

QTimer* recordNextBox(BoxSeen& seen)
{
    return answerNextModalDialog([&seen](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!box)
            return;
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.yesAndCancel = box->buttons().size() == 2 && box->button(QMessageBox::Yes) &&
                            box->button(QMessageBox::Cancel);
        box->button(QMessageBox::Yes)->click();
    });
}

}  // namespace

class PanelExportTest : public PanelFixture {
    Q_OBJECT

private:
    // Originals are looked up in "original" beside the models.
    void prepareFolder() override { QVERIFY(QDir(dir()).mkpath("original")); }

    // chair.off (8 triangles per face) with one label per face, loaded by
    // Load Tri Seg from chair_gt.txt.
    void loadSegmentedChair()
    {
        writeSubdividedCubeOff(dir(), "chair.off", 2);
        writeIntLines(dir(), "chair_gt.txt", faceLabels(8, {0, 1, 2, 3, 4, 5}));
        StdoutCapture capture;
        m_window->loadTriSegFiles({path("chair_gt.txt")});
    }

private slots:
    void mapShowsTheLabelsOnTheOriginal()
    {
        loadSegmentedChair();
        writeSubdividedCubeOff(dir() + "/original", "chair.off", 4);  // 192 triangles
        BoxSeen seen;
        QTimer* poller = recordNextBox(seen);
        QString console;
        {
            StdoutCapture capture;
            clickPanelButton(panel(), panel().pB_Map);
            console = capture.text();
        }
        QTest::qWait(100);
        delete poller;
        QVERIFY2(!seen.shown, qPrintable(seen.text));
        QVERIFY2(console.contains("cmp face mapping\nsubdivision = 192, 768\n"), qPrintable(console));
        QCOMPARE(list().GetModelNum(), 2);
        QCOMPARE(list().GetCurrentIndex(), 1);
        Tri::CTriMesh* original = model(1);
        QVERIFY(original->GetDisplayFlag(kShowLabelColors));
        const std::vector<int> labels = labelsOf(*original);
        QCOMPARE(readInts(path("original/chair_gt.seg")), labels);
        QCOMPARE(std::set<int>(labels.begin(), labels.end()), (std::set<int>{0, 1, 2, 3, 4, 5}));
        QVERIFY(m_window->windowTitle().contains("chair"));
    }

    void mapWithAMissingOriginalShowsTheCriticalBox()
    {
        loadSegmentedChair();
        BoxSeen seen;
        recordNextBox(seen);
        QString console;
        {
            StdoutCapture capture;
            clickPanelButton(panel(), panel().pB_Map);
            console = capture.text();
        }
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QStringLiteral("CoSeg"));
        QCOMPARE(seen.text, QStringLiteral("\nPlease check debug window!\n"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QVERIFY(seen.yesAndCancel);
        QVERIFY2(console.contains("Cannot find original model: chair\n"), qPrintable(console));
        QCOMPARE(list().GetModelNum(), 1);
    }

    void renderingFileIsWritten()
    {
        loadSegmentedChair();
        {
            StdoutCapture capture;
            clickPanelButton(panel(), panel().pB_RenderSaveFile);
            QVERIFY(capture.text().contains("  * Save OBJ files for 3ds Max rendering ... finished!\n"));
        }
        QVERIFY(QFileInfo::exists(path("r_chair_gt.obj")));
    }

    // Load SmpPts asks with its caption and filters in the working folder;
    // after a cancel the count box still comes.
    void loadSmpPtsAsksThenCounts()
    {
        QString caption;
        QStringList filters;
        answerNextModalDialog([&](QWidget* w) {
            auto* files = qobject_cast<QFileDialog*>(w);
            QVERIFY(files);
            caption = files->windowTitle();
            filters = files->nameFilters();
            QCOMPARE(files->fileMode(), QFileDialog::ExistingFiles);
            QTimer::singleShot(0, files, &QDialog::reject);
        });
        BoxSeen seen;
        QTimer::singleShot(200, [&] { recordNextBox(seen); });
        clickPanelButton(panel(), panel().pB_LoadSmpPts);
        QTRY_VERIFY(seen.shown);
        QCOMPARE(caption, QStringLiteral("Load Files"));
        filters.removeAll(QString());  // the filter text ends with ";;"
        QCOMPARE(filters, QStringList({"Points Files (*.pts)", "All Suport Formats (*.*)"}));
        QCOMPARE(seen.text, QStringLiteral("You have loaded 0 file(s)!"));
        QCOMPARE(seen.icon, QMessageBox::Information);
    }

    void cvtTabCountsExportsAndFinishes()
    {
        writeTextFile(dir(), "horse_normalized.obj",
                      "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n");
        writeTextFile(dir(), "horse.pts", "1\n0 0 0\n");
        BoxSeen loaded;
        recordNextBox(loaded);
        m_window->loadSmpPtsFiles({path("horse.pts")});
        QVERIFY(loaded.shown);
        QCOMPARE(loaded.title, QStringLiteral("CoSeg"));
        QCOMPARE(loaded.text, QStringLiteral("You have loaded 1 file(s)!"));
        QCOMPARE(loaded.icon, QMessageBox::Information);
        QVERIFY(loaded.yesAndCancel);

        BoxSeen finished;
        recordNextBox(finished);
        {
            StdoutCapture capture;
            clickPanelButton(panel(), panel().pB_SaveFileForCVT);
        }
        QCOMPARE(finished.text, QStringLiteral("Finished!"));
        QCOMPARE(finished.icon, QMessageBox::Information);
        QVERIFY(QFileInfo::exists(path("horse.cvt")));
        QCOMPARE(list().GetModelNum(), 0);
        QVERIFY(m_window->workbench().m_smpFilePaths.empty());
    }
};

QTEST_MAIN(PanelExportTest)
#include "panel_export_test.moc"
