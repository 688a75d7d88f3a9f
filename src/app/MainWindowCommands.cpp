// How the main window runs a command: on the command thread (CommandRunner)
// while the window stays responsive, with the controls that would change
// models locked, the view frozen on its picture of the models, a progress
// bar with Cancel in the status bar, and afterwards the one-line summary.
//
// Design: the model list, the engine and the OpenGL drawing share the
// models, so while a command runs nothing on the GUI thread reads them. The
// panel, the File actions that load, save or clear, navigation and the
// Edit, Render and View menus are disabled (input meant for them is dropped,
// never replayed later); the view draws a recording of the scene taken when
// the command started (freeze), which the user can still turn, pan and zoom.
// Where a command shows models mid-way (a model it loaded, before unloading
// it again) it calls its view hooks; they run on the GUI thread while the
// command thread waits, re-record the scene and draw it at once.
#include "app/MainWindow.h"

#include "app/CommandRunner.h"
#include "app/CommandSummary.h"
#include "app/CoSegPanel.h"
#include "app/MessagesDock.h"
#include "app/ModelListDock.h"
#include "io/WrittenFiles.h"
#include "view/GLArea.h"
#include "workbench/SegCommandSupport.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

// A command shorter than this shows no progress bar (no flicker).
constexpr int kProgressDelayMs = 300;
constexpr int kProgressRefreshMs = 100;

QString progressText(const Progress::Report& report)
{
    QString text;
    if (report.modelCount > 0)
        text += QStringLiteral("[%1/%2] ").arg(report.modelIndex).arg(report.modelCount);
    if (!report.model.empty())
        text += QString::fromLocal8Bit(report.model.c_str()) + QStringLiteral(": ");
    text += report.stage.empty() ? QObject::tr("working") : QString::fromStdString(report.stage);
    return text;
}

}  // namespace

bool MainWindow::isCommandRunning() const
{
    return m_runner && m_runner->isRunning();
}

QString MainWindow::commandSummary() const
{
    return m_summaryLabel ? m_summaryLabel->text() : QString();
}

SegViewHooks MainWindow::segViewHooks()
{
    SegViewHooks hooks;
    hooks.refreshWindow = [this] {
        m_runner->onGuiThread([this] {
            updateModelInfo();
            m_glArea->repaintNow();
        });
    };
    hooks.repaint = [this] {
        m_runner->onGuiThread([this] {
            refreshModelList();
            m_glArea->repaintNow();
        });
    };
    return hooks;
}

void MainWindow::setCommandControlsLocked(bool locked)
{
    m_panel->setEnabled(!locked);
    m_modelDock->widget()->setEnabled(!locked);
    for (QAction* action : {act_file_open_trimesh, act_file_save_model, act_file_open_ptcloud,
                            act_file_clear_all_models, act_view_backward, act_view_forward})
        action->setEnabled(!locked);
    menuRecent->setEnabled(!locked && !menuRecent->actions().isEmpty());
    ToolBar_File->setEnabled(!locked);
    setModelControlsEnabled(m_modelControlsWanted);
}

void MainWindow::showProgress()
{
    if (!isCommandRunning())
        return;
    updateProgress();
    m_progressPanel->show();
}

void MainWindow::updateProgress()
{
    if (!isCommandRunning())
        return;
    const Progress::Report report = m_runner->latestReport();
    m_progressLabel->setText(progressText(report));
    if (report.fraction < 0) {
        m_progressBar->setRange(0, 0);  // busy, no fraction known
    } else {
        m_progressBar->setRange(0, 1000);
        m_progressBar->setValue(static_cast<int>(report.fraction * 1000.0 + 0.5));
    }
    m_cancelButton->setEnabled(!m_runner->cancelRequested());
}

CommandResult MainWindow::runCommand(const QString& title, const std::function<CommandResult()>& work)
{
    if (isCommandRunning()) {
        // Only reachable through a path the lock missed: never run two.
        CommandResult busy;
        busy.fail("another command is running");
        return busy;
    }
    const int errorMark = m_messagesDock->errorCount();
    IO::WrittenFilesRecorder written;

    m_glArea->freeze();
    setCommandControlsLocked(true);
    m_progressBar->setRange(0, 0);
    m_progressLabel->setText(title);
    m_cancelButton->setEnabled(true);
    QTimer delay;
    delay.setSingleShot(true);
    connect(&delay, &QTimer::timeout, this, &MainWindow::showProgress);
    delay.start(kProgressDelayMs);
    QTimer refresh;
    connect(&refresh, &QTimer::timeout, this, &MainWindow::updateProgress);
    refresh.start(kProgressRefreshMs);

    const CommandResult result = m_runner->run(title, work);

    refresh.stop();
    delay.stop();
    m_progressPanel->hide();
    setCommandControlsLocked(false);
    m_glArea->unfreeze();
    refreshModelList();

    QStringList files;
    for (const std::string& path : written.Files())
        files << QFile::decodeName(path.c_str());
    showSummary(title, result, files, errorMark);

    if (m_closeWhenIdle) {
        m_closeWhenIdle = false;
        m_leaveConfirmed = true;
        QTimer::singleShot(0, this, &QWidget::close);
    }
    return result;
}

void MainWindow::showSummary(const QString& title, const CommandResult& result, const QStringList& files,
                             int errorMark)
{
    CommandSummaryInput input;
    input.title = title.toStdString();
    input.models = m_runner->maxModelCount();
    if (input.models == 0)
        input.models = m_workbench->m_modelList.HasCurrentModel() ? 1 : 0;
    input.ok = result.ok;
    input.cancelled = result.cancelled;
    input.note = result.note;
    for (const QString& file : files)
        input.files.push_back(file.toStdString());
    // The command's console text has to reach the dock first.
    m_messagesDock->flushPending();
    const QStringList errors = m_messagesDock->errorsSince(errorMark);
    for (const QString& line : errors)
        input.errorLines.push_back(line.toStdString());

    const QString summary = QString::fromStdString(SummarizeCommand(input));
    m_summaryLabel->setText(summary);
    m_summaryLabel->setToolTip(summary);
    const bool failed = !result.ok || !errors.isEmpty();
    if (failed) {
        // No transient message ("Open triangluar mesh data.") over the error.
        statusBar()->clearMessage();
        m_messagesDock->show();
        m_messagesDock->raise();
    }
}
