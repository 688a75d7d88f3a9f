// The panel's "Feature Align." group in a real window: value files of two
// models loaded, aligned by the Align button and saved under a prefix;
// Clear All Models empties the workspace.
#include "app/CoSegPanel.h"
#include "app/MainWindow.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/PanelFixture.h"
#include "gui/support/PanelTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace guitest;

class PanelAlignTest : public PanelFixture {
    Q_OBJECT

private:
    // Gives an empty array when the file cannot be opened, so a missing output fails the
    // comparison instead of stopping the test.
    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The same three spikes, on two scales.
    QStringList writeTwoFeatureFiles()
    {
        // Both files load as four values, one per line in cow and all on one line in bull. Bull is
        // 2 + 2 × cow (0→2, 0.5→3, 1→4), so after alignment both match cow's values.
        return {writeTextFile(dir(), "cow.agd.txt", "0\n0.5\n1\n0.5\n"),
                writeTextFile(dir(), "bull.agd.txt", "2 3 4 3\n")};
    }

private slots:
    void loadAlignSaveWritesOneFilePerModel()
    {
        {
            StdoutCapture capture;
            m_window->loadFeatureDataFiles(writeTwoFeatureFiles());
            QCOMPARE(capture.text(), QStringLiteral("  * Load features ... finished! data.size = 4\n"
                                                    "  * Load features ... finished! data.size = 4\n"));
        }
        const QString console = clickAndCapture(panel().pB_AlignFeature);
        QVERIFY2(console.contains("#Component = 3 - #GMM = 2\n"), qPrintable(console));
        QVERIFY2(console.contains("delta = 0, 0, \n"), qPrintable(console));

        // One file is written per loaded model with suffixes _0 and _1. There are two models here,
        // so out_2 must not exist.
        m_window->saveAlignedDataTo(path("out"));
        const QByteArray expected("0.000000\n0.500000\n1.000000\n0.500000\n");
        QCOMPARE(contents(path("out_0.txt")), expected);
        QCOMPARE(contents(path("out_1.txt")), expected);
        QVERIFY(!QFileInfo::exists(path("out_2.txt")));

        // An empty name (a cancelled dialog) writes nothing.
        m_window->saveAlignedDataTo(QString());
        m_window->loadFeatureDataFiles({});
    }

    void clearAllModelsEmptiesTheWorkspace()
    {
        m_window->openTriMeshFiles({writeCubeOff(dir(), "cube.off")});
        {
            StdoutCapture quiet;
            m_window->loadFeatureDataFiles(writeTwoFeatureFiles());
            clickPanelButton(panel(), panel().pB_AlignFeature);
        }
        // Clearing drops the aligned data too, so the later save reports an error and writes no
        // file.
        m_window->file_clear_all_models();
        StdoutCapture capture;
        m_window->saveAlignedDataTo(path("after"));
        QCOMPARE(capture.text(),
                 QStringLiteral("  $$ ERROR: No aligned feature data (run Align first); nothing saved!\n"));
        QVERIFY(!QFileInfo::exists(path("after_0.txt")));
    }
};

QTEST_MAIN(PanelAlignTest)
#include "panel_align_test.moc"
