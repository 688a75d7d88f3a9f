// A long command in a real window: it runs on its own thread while the
// window shows its progress and keeps repainting (the view still turns),
// clicks meant for other commands run nothing, Cancel stops it with no file
// half-written and the models as they were. Afterwards the status bar keeps
// a summary (the file OverSeg wrote, a load's error, what to do about
// missing patches), and the Messages dock holds the console lines with the
// reason of a failed load. Commands that show models on the way draw each
// one then.
//
// With PLEXO_SCREENSHOT_DIR set, the long-command test saves the window as
// it looks during the command there (docs/workbench-long-command.png).
#include "app/CoSegPanel.h"
#include "app/CommandRunner.h"
#include "app/MainWindow.h"
#include "app/MessagesDock.h"
#include "geometry/TriMesh.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/PanelFixture.h"
#include "gui/support/PanelTestSupport.h"
#include "view/GLArea.h"
#include "workbench/Workbench.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>
#include <vector>

using namespace guitest;

namespace {

struct ModelState {
    std::vector<float> coordinates;
    std::vector<int> labels;
    bool operator==(const ModelState& o) const { return coordinates == o.coordinates && labels == o.labels; }
};

ModelState stateOf(const Tri::CTriMesh& mesh)
{
    ModelState s;
    for (int v = 0; v < mesh.m_nVertices; ++v) {
        const Vector3& p = mesh.m_pVertices[v].m_position;
        s.coordinates.insert(s.coordinates.end(), {p.x, p.y, p.z});
    }
    s.labels = labelsOf(mesh);
    return s;
}

// Runs the steps one after the other from the event loop (every 20 ms the
// current step is tried; a step returning true is done). Used while a slot
// waits for its command.
class Script : public QObject {
public:
    explicit Script(std::vector<std::function<bool()>> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_next < m_steps.size() && m_steps[m_next]())
                ++m_next;
        });
        m_timer.start(20);
    }
    std::size_t done() const { return m_next; }

private:
    std::vector<std::function<bool()>> m_steps;
    std::size_t m_next = 0;
    QTimer m_timer;
};

}  // namespace

class LongCommandTest : public PanelFixture {
    Q_OBJECT

public:
    LongCommandTest() : PanelFixture(QSize(1280, 900)) {}

private:
    QStringList namesInDir() const { return QDir(dir()).entryList(QDir::Files, QDir::Name); }
    QString summary() const { return m_window->commandSummary(); }
    QString messages() const
    {
        m_window->messagesDock()->flushPending();
        return m_window->messagesDock()->text();
    }

private slots:
    // The whole life of a long command, driven from the event loop while
    // the button's slot waits for it.
    void longCommandShowsProgressRepaintsAndCancels()
    {
        // Three closed cubes of 5402 vertices: seconds of distance matrix each.
        QStringList files;
        for (const char* name : {"a.off", "b.off", "c.off"})
            files << writeSubdividedCubeOff(dir(), name, 30);
        m_window->openTriMeshFiles(files);
        QCOMPARE(list().GetModelNum(), 3);
        // Patches in colour (and their files) before the long command.
        panel().lE_OverSeg_NumPatch->setText("12");
        clickPanelButton(panel(), panel().pB_OverSeg);
        std::vector<ModelState> before;
        for (int i = 0; i < 3; ++i)
            before.push_back(stateOf(*model(i)));
        const QStringList filesBefore = namesInDir();
        panel().cB_StdAGD->setChecked(true);

        int started = 0, finished = 0;
        connect(m_window->commandRunner(), &CommandRunner::started, this, [&] { ++started; });
        connect(m_window->commandRunner(), &CommandRunner::finished, this, [&] { ++finished; });
        GLArea* view = m_window->glArea();
        QImage frameBefore, frameAfter;
        int paintsBefore = 0;
        bool locked = false, noDialog = false;
        QString progressText;
        Script script({
            // 1. The progress bar shows the distance matrix of the first cube.
            [&] {
                auto* label = m_window->findChild<QLabel*>("lbl_Progress");
                if (!m_window->progressBar()->isVisible() || !label->text().contains("distance matrix"))
                    return false;
                progressText = label->text();
                frameBefore = view->grabFramebuffer();
                paintsBefore = view->paintCount();
                // Turn the view by dragging across it.
                const QPoint c(view->width() / 2, view->height() / 2);
                QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, c);
                QTest::mouseMove(view, c + QPoint(120, 40));
                QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, c + QPoint(120, 40));
                return true;
            },
            // 2. The view drew the turned models while the command runs.
            [&] {
                if (view->paintCount() <= paintsBefore)
                    return false;
                frameAfter = view->grabFramebuffer();
                return true;
            },
            // 3. Other commands cannot start: a click and a shortcut do nothing.
            [&] {
                locked = !panel().isEnabled() && !m_window->act_file_open_trimesh->isEnabled() &&
                         !m_window->act_view_backward->isEnabled();
                clickPanelButton(panel(), panel().pB_SavePatchSeg);
                clickPanelButton(panel(), panel().pB_OverSeg);
                QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier);
                QTest::keyClick(m_window.get(), Qt::Key_PageUp);
                noDialog = QApplication::activeModalWidget() == nullptr;
                const QByteArray folder = qgetenv("PLEXO_SCREENSHOT_DIR");
                const QImage shot = m_window->grab().toImage();
                if (!folder.isEmpty())
                    shot.save(QDir(QString::fromLocal8Bit(folder)).filePath("workbench-long-command.png"));
                return !shot.isNull();
            },
            // 4. Cancel.
            [&] {
                QTest::mouseClick(m_window->cancelButton(), Qt::LeftButton);
                return true;
            },
        });
        clickPanelButton(panel(), panel().pB_CalcStdFeature);
        QCOMPARE(script.done(), std::size_t(4));
        QTest::qWait(100);  // anything a click left behind would run now

        QVERIFY2(progressText.contains("[1/3] a: distance matrix"), qPrintable(progressText));
        QVERIFY(!frameBefore.isNull() && !frameAfter.isNull());
        QVERIFY2(frameBefore != frameAfter, "the turned models are drawn during the command");
        QVERIFY(locked);
        QVERIFY(noDialog);
        QCOMPARE(started, 1);
        QCOMPARE(finished, 1);
        QVERIFY(!m_window->progressBar()->isVisible());
        QVERIFY(panel().isEnabled());
        QVERIFY(m_window->act_file_open_trimesh->isEnabled());

        // Cancelled at the first cube: no file of any command, no temporary
        // file, every model as it was, one console line saying so.
        QCOMPARE(namesInDir(), filesBefore);
        QCOMPARE(list().GetModelNum(), 3);
        QCOMPARE(list().GetCurrentIndex(), 2);
        for (int i = 0; i < 3; ++i)
            QVERIFY(stateOf(*model(i)) == before[i]);
        QVERIFY2(messages().count("Cancelled: AGD stopped at a (1 of 3)") == 1, qPrintable(messages()));
        QVERIFY2(summary().contains("cancelled at a (1 of 3)"), qPrintable(summary()));
    }

    void summaryAfterOverSegNamesTheFile()
    {
        m_window->openTriMeshFiles({writeSubdividedCubeOff(dir(), "cube.off", 3)});
        panel().lE_OverSeg_NumPatch->setText("6");
        clickPanelButton(panel(), panel().pB_OverSeg);
        QVERIFY(QFileInfo::exists(path("cube_6.txt")));
        QCOMPARE(summary(), QStringLiteral("OverSeg (1 model): wrote cube_6.txt"));

        m_window->openTriMeshFiles({writeSubdividedCubeOff(dir(), "box.off", 2)});
        clickPanelButton(panel(), panel().pB_OverSeg);  // All: both meshes
        QCOMPARE(summary(), QStringLiteral("OverSeg (2 models): wrote cube_6.txt and 1 more file"));
    }

    void failedLoadShowsItsReasonInTheMessagesDock()
    {
        m_window->messagesDock()->hide();
        const QString broken = writeTextFile(dir(), "broken.off", "OFF\n3 1 0\n0 0 0\n");
        m_window->openTriMeshFiles({broken});
        QCOMPARE(list().GetModelNum(), 0);

        // The reader's reason, in red, and the dock shown.
        const QString text = messages();
        QVERIFY2(text.contains("read only 1 vertices in file " + broken), qPrintable(text));
        QVERIFY(m_window->messagesDock()->isVisible());
        QTextBlock block = m_window->messagesDock()->view()->document()->firstBlock();
        while (block.isValid() && !block.text().contains("read only 1 vertices"))
            block = block.next();
        QVERIFY(block.isValid());
        QCOMPARE(block.begin().fragment().charFormat().foreground().color(), QColor(200, 0, 0));
        // Not "Open triangluar mesh data." as if it had worked, but the error.
        QVERIFY(m_window->statusBar()->currentMessage().isEmpty());
        QVERIFY2(summary().startsWith("Open Tri-Mesh (1 model): ERROR: could not load " + broken), qPrintable(summary()));
        QVERIFY2(summary().contains("read only 1 vertices"), qPrintable(summary()));

        // Clear empties the view; later lines show again.
        m_window->messagesDock()->clearButton()->click();
        QVERIFY(messages().isEmpty());
        m_window->openTriMeshFiles({broken});
        QCOMPARE(messages().count("read only 1 vertices"), 1);
    }

    void patchFeaturesWithoutPatchesSayWhatToDo()
    {
        m_window->openTriMeshFiles({writeSubdividedCubeOff(dir(), "cube.off", 2)});
        panel().cB_PtchGraph->setChecked(true);
        clickPanelButton(panel(), panel().pB_CalcPtchFeature);
        QVERIFY2(summary().contains("cube has no patch information (load its patches with Load Patch, or the "
                                    "model with \"Load model from: Patch\")"),
                 qPrintable(summary()));
    }

    // Opening several files draws each as it is loaded; PtchIdx draws the
    // model it converts before unloading it.
    void modelsShownOnTheWayAreDrawnThen()
    {
        GLArea* view = m_window->glArea();
        const int paints = view->paintCount();
        m_window->openTriMeshFiles({writeCubeOff(dir(), "a.off"), writeCubeOff(dir(), "b.off"),
                                    writeCubeOff(dir(), "c.off")});
        QVERIFY2(view->paintCount() - paints >= 3, qPrintable(QString::number(view->paintCount() - paints)));

        writeSubdividedCubeOff(dir(), "chair.off", 2);
        writeIntLines(dir(), "chair_24.txt", std::vector<int>(48, 0));
        const QString seg = writeIntLines(dir(), "chair_24_gt.txt", std::vector<int>(1, 0));
        const int models = list().GetModelNum();
        const int beforeConversion = view->paintCount();
        m_window->changePtchIdxFiles({seg});
        QCOMPARE(list().GetModelNum(), models);  // loaded and unloaded again
        QVERIFY(view->paintCount() > beforeConversion);
    }
};

QTEST_MAIN(LongCommandTest)
#include "long_command_test.moc"
