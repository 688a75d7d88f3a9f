// The window's desktop conventions in a real window: files dropped on it
// open as Open Tri-Mesh opens them; panel options, Open Recent, the file
// dialogs' folders and the window layout survive a restart (settings in the
// test's own folder) and Reset Panel Options brings the defaults back;
// every panel widget has a tool tip, and the boxes that cannot be used say
// why; Save View As writes a PNG; Save Tri Seg adds ".seg" to a bare name;
// Tri-Load shows a colour legend with the value range; a horizontal wheel
// zooms; and the status bar summary follows its rule.
#include "app/AppSettings.h"
#include "app/CommandSummary.h"
#include "app/CoSegPanel.h"
#include "app/MessagesDock.h"
#include "base/Console.h"
#include "app/MainWindow.h"
#include "geometry/TriMesh.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/PanelTestSupport.h"
#include "view/ColorLegend.h"
#include "view/GLArea.h"
#include "workbench/Workbench.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QTabBar>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <memory>
#include <thread>

using namespace guitest;

namespace {

// Answers the leave question with Yes.
void answerLeaveWithYes()
{
    // The callback gets the next modal dialog; anything other than a message box is left
    // unanswered. Each test here arms it before the call that opens the dialog.
    answerNextModalDialog([](QWidget* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            box->button(QMessageBox::Yes)->click();
    });
}

// Types a name into the next file dialog and accepts it.
void answerFileDialog(const QString& folder, const QString& name)
{
    // Folder and name are captured by value because the callback runs later, after this function
    // has returned, so references to the parameters would no longer be valid.
    answerNextModalDialog([folder, name](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        // A dialog that is not a file dialog gets no answer here.
        if (!files)
            return;
        // The dialog is pointed at the test's folder so that the bare name typed below resolves
        // inside it.
        files->setDirectory(folder);
        // The name goes into the dialog's own line edit, found by its object name, so accepting it
        // takes the same path as a typed name. If no child has that name, nothing is typed.
        if (auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(name);
        static_cast<QDialog*>(files)->accept();  // runs QFileDialog::accept
    });
}

}  // namespace

// Each test function gets a new temporary folder and a shown main window from init. cleanup
// restores the working directory, then destroys the window before the folder.
class DesktopTest : public QObject {
    Q_OBJECT

private:
    // Owned here so that a test can close and destroy the window itself and put a restarted one in
    // its place.
    std::unique_ptr<MainWindow> m_window;
    // Recreated for every test, so file counts such as the Open Recent entries start from an empty
    // folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The working directory when the run began; cleanup restores it after each test.
    QString m_startDir;

    QString dir() const { return m_dir->path(); }
    QString path(const QString& name) const { return QDir(dir()).filePath(name); }
    // The window's model list, reached through its workbench; the tests count loaded models with
    // it.
    CModelList& list() { return m_window->workbench().m_modelList; }
    // Dereferences the window's panel pointer without a check, so it is only used while a window
    // exists.
    CoSegPanel& panel() { return *m_window->panel(); }
    // A window made from the settings as they are (no clearing).
    std::unique_ptr<MainWindow> restartedWindow()
    {
        // Unlike init, this does not clear anything, so the window reads whatever the previous
        // window left in the settings.
        auto window = std::make_unique<MainWindow>();
        window->show();
        // A window that is never exposed only gives a warning; the test still goes on with it.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("restarted window was not exposed");
        return window;
    }

private slots:
    void initTestCase()
    {
        // Otherwise closing the only window in the restart test could make the application quit in
        // the middle of the run.
        QApplication::setQuitOnLastWindowClosed(false);
        m_startDir = QDir::currentPath();
    }
    void init()
    {
        // A new folder for each test, so files written by earlier tests never show up.
        m_dir = std::make_unique<QTemporaryDir>();
        m_window = showMainWindow();
    }
    void cleanup()
    {
        // The directory is restored first so that the temporary folder is not the current
        // directory when it is removed. The window also goes before the folder holding the files
        // it opened.
        QDir::setCurrent(m_startDir);
        m_window.reset();
        m_dir.reset();
    }

    void settingsAreKeptInTheTestsFolder()
    {
        // Settings must go to the test's own folder, never to the user's ~/.config.
        QVERIFY(!settingsFolder().isEmpty());
        QVERIFY(settingsFolder() != QDir::homePath() + "/.config");
    }

    void droppedFilesOpenAsOpenTriMesh()
    {
        const QString cube = writeCubeOff(dir(), "cube.off");
        const QString tet = writeTetrahedronOff(dir(), "tet.off");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(cube), QUrl::fromLocalFile(tet)});
        // The events go to the main window, so the view's centre is mapped into the window's
        // coordinates.
        const QPoint at = m_window->glArea()->mapTo(m_window.get(), m_window->glArea()->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_window.get(), &enter);
        // The drop is sent only after an accepted enter, as a real drag would require.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_window.get(), &drop);
        QCOMPARE(list().GetModelNum(), 2);
        // Files are dropped in the order cube, tet, so the last one opened names the window.
        // windowTitle returns the "[*]" placeholder as it was set.
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Plexo v1.0 - tet.off[*]"));

        // Something that is not a file is refused.
        QMimeData text;
        text.setText("cube.off");
        QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        // The flag is cleared first, so only the window's handler could set it again; the check
        // below shows that the handler left it refused.
        refused.setAccepted(false);
        QApplication::sendEvent(m_window.get(), &refused);
        QVERIFY(!refused.isAccepted());
    }

    void settingsSurviveARestartAndResetBringsTheDefaults()
    {
        const QString cube = writeCubeOff(dir(), "cube.off");
        // The Open Tri-Mesh dialog remembers its folder.
        answerFileDialog(dir(), "cube.off");
        m_window->file_open_tri_meshs();
        QCOMPARE(list().GetModelNum(), 1);
        // Each kind of panel state is changed away from its default: text, combo, two check boxes,
        // the current tab. The window's size and the dock's visibility are changed as well.
        panel().lE_OverSeg_NumPatch->setText("17");
        panel().cB_OverSeg_BoundaryOpt->setCurrentText("Convex");
        panel().cB_OverSeg_All->setChecked(false);
        panel().cB_StdAGD->setChecked(true);
        panel().tW_Tools->setCurrentIndex(2);
        m_window->resize(1000, 700);
        m_window->messagesDock()->hide();
        // A model is open, so closing asks the leave question; Yes lets close return true.
        answerLeaveWithYes();
        QVERIFY(m_window->close());
        // The old window is destroyed before the new one is built, so the restarted window is the
        // only one.
        m_window.reset();

        m_window = restartedWindow();
        QCOMPARE(panel().lE_OverSeg_NumPatch->text(), QStringLiteral("17"));
        QCOMPARE(panel().cB_OverSeg_BoundaryOpt->currentText(), QStringLiteral("Convex"));
        QVERIFY(!panel().cB_OverSeg_All->isChecked());
        QVERIFY(panel().cB_StdAGD->isChecked());
        QCOMPARE(panel().tW_Tools->currentIndex(), 2);
        QVERIFY(!panel().cB_StdSDF->isChecked());  // a disabled box keeps its state
        QCOMPARE(m_window->size(), QSize(1000, 700));
        QVERIFY(m_window->messagesDock()->isHidden());
        QVERIFY(m_window->restoredUnmaximized());

        // Open Recent lists the file and opens it.
        QMenu* recent = m_window->menuRecent;
        QVERIFY(recent->isEnabled());
        // One entry: the cube opened through the dialog before the restart.
        QCOMPARE(recent->actions().size(), 1);
        // Each entry's tool tip holds the file's absolute path.
        QCOMPARE(recent->actions().first()->toolTip(), QFileInfo(cube).absoluteFilePath());
        recent->actions().first()->trigger();
        // The restarted window starts with no model, so one model here shows that the entry opened
        // the file.
        QCOMPARE(list().GetModelNum(), 1);

        // The dialog starts where the last one ended.
        QString startedIn;
        // This answer only records the folder the dialog starts in.
        answerNextModalDialog([&](QWidget* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog))
                startedIn = files->directory().absolutePath();
        });
        m_window->file_open_tri_meshs();
        QCOMPARE(startedIn, QDir(dir()).absolutePath());

        m_window->resetPanelOptions();
        // The defaults: 50 patches, "Concave&Convex", All checked, AGD unchecked, first tab.
        QCOMPARE(panel().lE_OverSeg_NumPatch->text(), QStringLiteral("50"));
        QCOMPARE(panel().cB_OverSeg_BoundaryOpt->currentText(), QStringLiteral("Concave&Convex"));
        QVERIFY(panel().cB_OverSeg_All->isChecked());
        QVERIFY(!panel().cB_StdAGD->isChecked());
        QCOMPARE(panel().tW_Tools->currentIndex(), 0);
    }

    void openRecentKeepsTheLastTenAndDropsMissingFiles()
    {
        // Twelve files are opened one by one, t0 to t11. Only the ten newest are kept, so t0 and
        // t1 drop off the end.
        for (int i = 0; i < 12; ++i)
            m_window->openTriMeshFiles({writeTetrahedronOff(dir(), QStringLiteral("t%1.off").arg(i))});
        QMenu* recent = m_window->menuRecent;
        QCOMPARE(recent->actions().size(), 10);
        QCOMPARE(recent->actions().first()->toolTip(), path("t11.off"));
        QCOMPARE(recent->actions().last()->toolTip(), path("t2.off"));
        // Opening one again moves it to the top, once.
        m_window->openTriMeshFiles({path("t5.off")});
        // t5 moves to the top rather than being listed twice, so the count stays at 10.
        QCOMPARE(recent->actions().first()->toolTip(), path("t5.off"));
        QCOMPARE(recent->actions().size(), 10);
        QFile::remove(path("t11.off"));
        const int models = list().GetModelNum();
        // Once t5 is at the top, t11 is second, at index 1. Its file was just removed, so nothing
        // loads and the entry is dropped, leaving 9.
        m_window->openRecentFile(1);  // t11.off, gone
        QCOMPARE(list().GetModelNum(), models);
        QCOMPARE(recent->actions().size(), 9);
    }

    void everyPanelWidgetHasATooltipAndUnusableBoxesSayWhy()
    {
        int widgets = 0;
        for (QWidget* w : panel().findChildren<QWidget*>()) {
            // Line edits inside a combo box are left out: an editable combo box has its own line
            // edit as a child and is already counted as a combo.
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                                 (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget())) ||
                                 qobject_cast<QAbstractSpinBox*>(w);
            // Buttons whose parent is a tab bar belong to the tab widget's own controls, not to
            // the panel's options.
            if (!control || qobject_cast<QTabBar*>(w->parentWidget()))
                continue;
            ++widgets;
            QVERIFY2(!w->toolTip().trimmed().isEmpty(), qPrintable(w->objectName() + " has no tool tip"));
        }
        // A lower bound, so that the loop cannot pass while finding almost no widgets.
        QVERIFY(widgets >= 60);
        // The boxes that cannot be used name the file they need and say that another tool makes
        // it.
        QVERIFY(panel().cB_StdSDF->toolTip().contains(".sdf.txt"));
        QVERIFY(panel().cB_StdSDF->toolTip().contains("another tool"));
        QVERIFY(panel().cB_StdGauCurv->toolTip().contains(".gcurv.txt"));
        QVERIFY(panel().cB_StdGauCurv->toolTip().contains("another tool"));
        QVERIFY(panel().pB_OverSeg->toolTip().contains("<model>_<K>.txt"));
    }

    void saveViewWritesAPngOfTheView()
    {
        m_window->openTriMeshFiles({writeCubeOff(dir(), "cube.off")});
        // Given "view", the file is written as view.png.
        QVERIFY(m_window->saveViewTo(path("view")));
        const QImage image(path("view.png"));
        QVERIFY(!image.isNull());
        // The image has the view's own size, as a grab of the view gives it.
        QCOMPARE(image.size(), m_window->glArea()->grab().size());
        // The format is read from the file's content, not from its suffix.
        QCOMPARE(QImageReader(path("view.png")).format(), QByteArray("png"));
        // The model's file is never replaced.
        QFile before(path("cube.off"));
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray content = before.readAll();
        // Asked to write over the model's own file, the call fails and leaves its bytes as they
        // were.
        QVERIFY(!m_window->saveViewTo(path("cube.off")));
        QFile after(path("cube.off"));
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), content);
    }

    void saveTriSegAddsSegToABareName()
    {
        m_window->openTriMeshFiles({writeCubeOff(dir(), "cube.off")});
        answerFileDialog(dir(), "labels");
        m_window->coseg_saveTriSeg();
        QVERIFY(QFileInfo::exists(path("labels.seg")));
        QVERIFY(!QFileInfo::exists(path("labels")));
        // 12 values, one for each of the cube's triangles.
        QCOMPARE(readInts(path("labels.seg")).size(), std::size_t(12));
    }

    void triLoadShowsALegendOfTheValueRange()
    {
        m_window->openTriMeshFiles({writeCubeOff(dir(), "cube.off"), writeTetrahedronOff(dir(), "tet.off")});
        // The tet was opened last and is current; going back makes the cube current.
        m_window->view_navigate_backward();
        QByteArray values;
        // Twelve values, one for each of the cube's triangles; a file of another length is
        // refused, as shown below.
        for (int t = 0; t < 12; ++t)
            values += QByteArray::number(2.0 + 0.5 * t) + '\n';  // 2 .. 7.5
        const QString file = writeTextFile(dir(), "cube.agd.txt", values);
        ColorLegend* legend = m_window->glArea()->legend();
        QVERIFY(!legend->isVisible());
        m_window->loadTriFeatureFile(file);
        QVERIFY(legend->isVisible());
        QCOMPARE(legend->info().title, QStringLiteral("cube.agd.txt"));
        QCOMPARE(legend->info().low, 2.0);
        QCOMPARE(legend->info().high, 7.5);
        // With these values, the ends of the ramp fall on the file's minimum and maximum.
        QVERIFY(qAbs(legend->info().atBlue - 2.0) < 1e-3);
        QVERIFY(qAbs(legend->info().atRed - 7.5) < 1e-3);
        // The key as drawn: blue at the ramp's left end, red at its right.
        const QImage key = legend->grab().toImage();
        bool blueAndRed = false;
        // Finds a row where column 7 is near pure blue and the column 8 pixels from the right edge
        // is near pure red, within the tolerance given to colorNear.
        for (int y = 0; y < key.height() && !blueAndRed; ++y)
            blueAndRed = colorNear(key.pixelColor(7, y), 0, 0, 255, 8) &&
                         colorNear(key.pixelColor(key.width() - 8, y), 255, 0, 0, 8);
        QVERIFY(blueAndRed);
        // Another model has no values: no legend; back again: the legend.
        m_window->view_navigate_forward();
        QVERIFY(!legend->isVisible());
        m_window->view_navigate_backward();
        QVERIFY(legend->isVisible());
        // A file of the wrong length changes nothing.
        m_window->loadTriFeatureFile(writeTextFile(dir(), "short.txt", "1\n2\n"));
        QCOMPARE(legend->info().title, QStringLiteral("cube.agd.txt"));
        // Vertex values (here min-max scaled) get their key too.
        QByteArray perVertex;
        for (int v = 0; v < 8; ++v)
            perVertex += QByteArray::number(-1.0 + v) + '\n';  // -1 .. 6
        // The norm style is chosen before loading, since it decides how the vertex values are
        // scaled.
        m_window->panel()->cB_NormStyle->setCurrentText(QStringLiteral("Uniform"));
        m_window->loadVrtFeatureFile(writeTextFile(dir(), "cube.mincurv", perVertex));
        QCOMPARE(legend->info().title, QStringLiteral("cube.mincurv"));
        // Min-max scaling puts blue at -1 and red at 6, the file's extremes.
        QVERIFY(qAbs(legend->info().atBlue + 1.0) < 1e-3 && qAbs(legend->info().atRed - 6.0) < 1e-3);
    }

    // The console sink: lines from any thread reach the dock in order, the
    // terminal still gets them, errors are remembered and highlighted, and
    // Save As writes what is shown.
    void messagesDockShowsConsoleLinesAndPassesThemOn()
    {
        MessagesDock* dock = m_window->messagesDock();
        // The error count before this test, so only the errors produced below are asked for.
        const int errors = dock->errorCount();
        QString terminal;
        {
            // The capture is scoped so that it ends before the standard-error line, which it must
            // not see.
            StdoutCapture capture;
            Console::Say("  - first line\n");
            std::thread worker([] {
                Console::SayF("  - from a command thread %d\n", 7);
                Console::Say("  $$ ERROR: something failed!\n");
            });
            worker.join();
            // Two calls make one line: text is not ended until a newline arrives.
            Console::Say("partial ");
            Console::Say("line\n");
            terminal = capture.text();
        }
        Console::SayError("on standard error\n");
        // Lines said from another thread are queued; flushing shows them before the dock's text is
        // read.
        dock->flushPending();
        const QString text = dock->text();
        QVERIFY2(text.contains("  - first line\n  - from a command thread 7\n  $$ ERROR: something failed!\n"
                               "partial line\non standard error"),
                 qPrintable(text));
        QVERIFY(terminal.contains("  - first line\n") && terminal.contains("partial line\n"));
        // Error lines come back without their leading spaces but with their text otherwise kept. A
        // line said through SayError counts as an error too.
        QCOMPARE(dock->errorsSince(errors),
                 QStringList({"$$ ERROR: something failed!", "on standard error"}));

        QVERIFY(dock->saveTo(path("messages.txt")));
        QFile saved(path("messages.txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromLocal8Bit(saved.readAll()).contains("partial line\non standard error\n"));
    }

    void horizontalWheelZoomsAsTheVerticalOne()
    {
        GLArea* view = m_window->glArea();
        const QPointF pos(view->width() / 2.0, view->height() / 2.0);
        // Only the horizontal component of the angle delta is set; the view zooms on it as on a
        // vertical wheel.
        QWheelEvent sideways(pos, view->mapToGlobal(pos), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &sideways);
        // The two results fit a start of 2.0 and a step of 0.25 per 120 units: +120 gives 1.75,
        // then -240 gives 2.25.
        QCOMPARE(view->eye().z, 1.75f);
        QWheelEvent back(pos, view->mapToGlobal(pos), QPoint(), QPoint(-240, 0), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &back);
        QCOMPARE(view->eye().z, 2.25f);
    }

    void summaryRuleTable()
    {
        struct Case {
            CommandSummaryInput input;
            const char* summary;
        };
        // The rows cover the summary's cases. Zero, one or more models; a single written file or
        // the first one "and N more files", always shown by base name; "done, no file written"
        // when nothing was written; an error message, with or without a console error after it; a
        // cancel message with the files written before the cancel; a console error line shown
        // without "$$ " and "!".
        const Case cases[] = {
            {{"OverSeg", 1, true, false, "", {"/d/cow_50.txt"}, {}}, "OverSeg (1 model): wrote cow_50.txt"},
            {{"OverSeg", 4, true, false, "", {"/d/a_9.txt", "/d/b_9.txt", "/d/c_9.txt"}, {}},
             "OverSeg (4 models): wrote a_9.txt and 2 more files"},
            {{"Save", 1, true, false, "", {}, {}}, "Save (1 model): done, no file written"},
            {{"Open Tri-Mesh", 0, false, false, "could not load /d/x.off", {}, {"No faces in file /d/x.off"}},
             "Open Tri-Mesh (no model): ERROR: could not load /d/x.off (No faces in file /d/x.off)"},
            {{"Calc Patch-based Feature", 1, false, false, "cow has no patch information (use Load Patch)", {},
              {"  $$ ERROR: cow has no patch information!"}},
             "Calc Patch-based Feature (1 model): ERROR: cow has no patch information (use Load Patch)"},
            {{"AGD", 3, true, true, "AGD cancelled at b (2 of 3)", {"/d/a.agd.txt"}, {}},
             "AGD (3 models): AGD cancelled at b (2 of 3); wrote a.agd.txt"},
            {{"Map", 2, true, false, "", {"/d/original/a.seg"}, {"  $$ ERROR: b could not be mapped!"}},
             "Map (2 models): wrote a.seg; ERROR: b could not be mapped"},
        };
        for (const Case& c : cases)
            QCOMPARE(QString::fromStdString(SummarizeCommand(c.input)), QString::fromLatin1(c.summary));
    }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
