// The "Models" dock in a real window: one row per loaded model with its
// counts and remembered segmentation, the current one marked and named in
// the title with its position; it follows loading, navigation, Load Tri
// Seg (a model loaded twice says so), Map and Clear All Models, and a click
// on a row makes that model current.
#include "app/CoSegPanel.h"
#include "app/MainWindow.h"
#include "app/ModelListDock.h"
#include "geometry/TriMesh.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/PanelFixture.h"
#include "gui/support/PanelTestSupport.h"
#include "workbench/Workbench.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace guitest;

class ModelListTest : public PanelFixture {
    Q_OBJECT

public:
    ModelListTest() : PanelFixture(QSize(1280, 900)) {}

private:
    void prepareFolder() override { QVERIFY(QDir(dir()).mkpath("original")); }

    ModelListDock* dock() { return m_window->modelListDock(); }
    QTableWidget* table() { return dock()->table(); }
    QString cell(int row, int column) { return table()->item(row, column)->text(); }
    // The rows whose index cell carries the current-model mark.
    QList<int> markedRows()
    {
        QList<int> rows;
        for (int r = 0; r < table()->rowCount(); ++r)
            if (cell(r, ModelListDock::kIndex).startsWith(QChar(0x25B6)) && table()->item(r, 0)->font().bold())
                rows << r;
        return rows;
    }
    void clickRow(int row)
    {
        const QRect cellRect = table()->visualItemRect(table()->item(row, ModelListDock::kFile));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cellRect.center());
    }

private slots:
    void followsOpenNavigationAndClicks()
    {
        QCOMPARE(table()->rowCount(), 0);
        QCOMPARE(dock()->windowTitle(), QStringLiteral("Models"));
        m_window->openTriMeshFiles({writeSubdividedCubeOff(dir(), "cube.off", 2), writeTetrahedronOff(dir(), "tet.off")});
        QCOMPARE(table()->rowCount(), 2);
        QCOMPARE(cell(0, ModelListDock::kFile), QStringLiteral("cube.off"));
        QCOMPARE(cell(0, ModelListDock::kVertices), QStringLiteral("26"));
        QCOMPARE(cell(0, ModelListDock::kTriangles), QStringLiteral("48"));
        QCOMPARE(cell(0, ModelListDock::kPatches), QStringLiteral("0"));
        QCOMPARE(cell(1, ModelListDock::kFile), QStringLiteral("tet.off"));
        QCOMPARE(cell(1, ModelListDock::kTriangles), QStringLiteral("4"));
        QCOMPARE(markedRows(), QList<int>{1});
        QCOMPARE(dock()->windowTitle(), QStringLiteral("Models - tet.off (2/2)"));

        m_window->act_view_backward->trigger();
        QCOMPARE(markedRows(), QList<int>{0});
        QCOMPARE(dock()->windowTitle(), QStringLiteral("Models - cube.off (1/2)"));

        // A click makes the row's model current, as navigation does.
        clickRow(1);
        QCOMPARE(list().GetCurrentIndex(), 1);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Plexo v1.0 - tet.off[*]"));
        QCOMPARE(markedRows(), QList<int>{1});

        // Loaded patches show in the patch column.
        clickRow(0);
        std::vector<int> patches(48);
        for (int t = 0; t < 48; ++t)
            patches[static_cast<std::size_t>(t)] = t / 16;
        m_window->loadPatchFile(writeIntLines(dir(), "cube_3.txt", patches));
        QCOMPARE(cell(0, ModelListDock::kPatches), QStringLiteral("3"));
        QCOMPARE(cell(1, ModelListDock::kPatches), QStringLiteral("0"));
        QCOMPARE(markedRows(), QList<int>{0});
    }

    void followsLoadTriSegMapAndClear()
    {
        writeSubdividedCubeOff(dir(), "chair.off", 2);
        writeIntLines(dir(), "chair_gt.txt", faceLabels(8, {0, 1, 2, 3, 4, 5}));
        m_window->loadTriSegFiles({path("chair_gt.txt")});
        QCOMPARE(table()->rowCount(), 1);
        QCOMPARE(cell(0, ModelListDock::kSegmentation), QStringLiteral("chair_gt.txt"));
        QCOMPARE(table()->item(0, ModelListDock::kSegmentation)->toolTip(), path("chair_gt.txt"));
        // The same file loaded again: visible as such, with its segmentation.
        m_window->loadTriSegFiles({path("chair_gt.txt")});
        QCOMPARE(table()->rowCount(), 2);
        QCOMPARE(cell(0, ModelListDock::kFile), QStringLiteral("chair.off"));
        QCOMPARE(cell(1, ModelListDock::kFile), QStringLiteral("chair.off (same file as #1)"));
        QCOMPARE(cell(1, ModelListDock::kSegmentation), QStringLiteral("chair_gt.txt"));
        QCOMPARE(markedRows(), QList<int>{1});

        // Map adds the original of each segmented model.
        writeSubdividedCubeOff(dir() + "/original", "chair.off", 3);
        clickPanelButton(panel(), panel().pB_Map);
        QCOMPARE(table()->rowCount(), 4);
        for (int row : {2, 3}) {
            QCOMPARE(table()->item(row, ModelListDock::kFile)->toolTip(), path("original/chair.off"));
            QCOMPARE(cell(row, ModelListDock::kTriangles), QStringLiteral("108"));
            QCOMPARE(cell(row, ModelListDock::kSegmentation), QString());
        }
        QCOMPARE(markedRows(), QList<int>{3});
        QCOMPARE(dock()->windowTitle(), QStringLiteral("Models - chair.off (4/4)"));

        m_window->file_clear_all_models();
        QCOMPARE(table()->rowCount(), 0);
        QCOMPARE(dock()->windowTitle(), QStringLiteral("Models"));
    }
};

QTEST_MAIN(ModelListTest)
#include "model_list_test.moc"
