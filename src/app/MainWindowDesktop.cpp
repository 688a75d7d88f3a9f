// The main window's parts beside the form: the Messages and Models docks,
// the status bar's summary and progress, File > Open Recent and Save View
// As, View > Reset Panel Options, dropped files, and what is remembered
// between runs (AppSettings).
#include "app/MainWindow.h"

#include "app/CommandRunner.h"
#include "app/CoSegPanel.h"
#include "app/EngineNames.h"
#include "app/MessagesDock.h"
#include "app/ModelListDock.h"
#include "app/PanelToolTips.h"
#include "geometry/TriMesh.h"
#include "view/GLArea.h"
#include "workbench/FileCommands.h"
#include "workbench/OutputGuard.h"
#include "workbench/ValueLegend.h"

#include "base/Console.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSizePolicy>
#include <QStatusBar>
#include <QUrl>

// Open Recent goes in just before Save Model, and Save View As goes in front of the action that
// followed Save Model in the list read before that insert; when Save Model is last, the null
// anchor appends it.
void MainWindow::createDesktopActions()
{
    // File: Open Recent after Open Tri-Mesh, Save View As after Save Model.
    menuRecent = new QMenu(tr("Open Recent"), this);
    menuRecent->setObjectName(QStringLiteral("menuRecent"));
    menuRecent->menuAction()->setObjectName(QStringLiteral("act_file_open_recent"));
    menuFile->insertMenu(act_file_save_model, menuRecent);
    act_file_save_view = new QAction(tr("Save View As..."), this);
    act_file_save_view->setObjectName(QStringLiteral("act_file_save_view"));
    act_file_save_view->setToolTip(tr("Save the view as a PNG image"));
    const QList<QAction*> fileActions = menuFile->actions();
    const int afterSave = fileActions.indexOf(act_file_save_model) + 1;
    menuFile->insertAction(afterSave < fileActions.size() ? fileActions[afterSave] : nullptr, act_file_save_view);
    connect(act_file_save_view, &QAction::triggered, this, &MainWindow::file_save_view_as);

    // View: after Options.
    act_view_reset_panel_options = new QAction(tr("Reset Panel Options"), this);
    act_view_reset_panel_options->setObjectName(QStringLiteral("act_view_reset_panel_options"));
    act_view_reset_panel_options->setToolTip(tr("Set every option of the Co-Segmentation panel to its default"));
    menuView->addAction(act_view_reset_panel_options);
    connect(act_view_reset_panel_options, &QAction::triggered, this, &MainWindow::view_reset_panel_options);
}

// The order matters: the Models dock must be added before it can be split under dWidget_CoSeg, and
// Messages is then tabbed behind it, so raise() makes Models the visible tab. The heights of 560
// and 220 are only a starting split between the panel and the tabs.
void MainWindow::createDocks()
{
    // Under the Co-Segmentation panel, as two tabs: the view keeps the size
    // it has without them (the panel scrolls when the window is small). Both
    // may be moved anywhere; the layout is remembered.
    m_modelDock = new ModelListDock(this);
    m_messagesDock = new MessagesDock(this);
    addDockWidget(Qt::RightDockWidgetArea, m_modelDock);
    splitDockWidget(dWidget_CoSeg, m_modelDock, Qt::Vertical);
    tabifyDockWidget(m_modelDock, m_messagesDock);
    m_modelDock->raise();
    resizeDocks({dWidget_CoSeg, m_modelDock}, {560, 220}, Qt::Vertical);
    connect(m_modelDock, &ModelListDock::modelActivated, this, &MainWindow::navigateToModel);
    connect(m_messagesDock, &MessagesDock::saveRequested, this, &MainWindow::saveMessagesAs);
}

// The summary takes the stretchable left part of the status bar, while the progress panel sits at
// the right as a permanent widget. It stays hidden until runCommand's delay timer calls
// showProgress.
void MainWindow::createStatusParts()
{
    m_summaryLabel = new QLabel();
    m_summaryLabel->setObjectName(QStringLiteral("lbl_CommandSummary"));
    // A long summary is cut, never widens the window; the tip holds it all.
    m_summaryLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_summaryLabel->setMinimumWidth(50);
    statusBar()->addWidget(m_summaryLabel, 1);

    m_progressPanel = new QWidget();
    m_progressPanel->setObjectName(QStringLiteral("progressPanel"));
    m_progressLabel = new QLabel();
    m_progressLabel->setObjectName(QStringLiteral("lbl_Progress"));
    m_progressBar = new QProgressBar();
    m_progressBar->setObjectName(QStringLiteral("pb_Progress"));
    m_progressBar->setFixedWidth(160);
    m_cancelButton = new QPushButton(tr("Cancel"));
    m_cancelButton->setObjectName(QStringLiteral("pB_CancelCommand"));
    m_cancelButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Cancel only asks; the command stops at its own next check, so the button is disabled at once
    // to show the request was taken, and updateProgress keeps it disabled from cancelRequested().
    m_cancelButton->setToolTip(tr("Stop the running command at its next check; files already written stay "
                                  "whole and the model it works on is left as it was"));
    auto* layout = new QHBoxLayout(m_progressPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_progressLabel);
    layout->addWidget(m_progressBar);
    layout->addWidget(m_cancelButton);
    statusBar()->addPermanentWidget(m_progressPanel);
    m_progressPanel->hide();

    // The runner is created here, so anything called before this, such as rebuildRecentMenu, must
    // allow m_runner to be null.
    m_runner = new CommandRunner(this);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        m_runner->requestCancel();
        m_cancelButton->setEnabled(false);
    });
}

// The defaults are captured before the saved options are restored, so m_panelDefaults holds the
// form's built-in values. Swapping the two calls would make Reset Panel Options restore the last
// session instead.
void MainWindow::restoreSettings()
{
    m_panelDefaults = AppSettings::captureWidgets(*m_panel);
    AppSettings::restorePanelOptions(*m_panel);
    // This is true only when a saved layout was applied and the window did not come back
    // maximized.
    m_restoredUnmaximized = AppSettings::restoreWindowLayout(*this) && !isMaximized() &&
                            !(windowState() & Qt::WindowMaximized);
    rebuildRecentMenu();
}

void MainWindow::saveSettings()
{
    AppSettings::saveWindowLayout(*this);
    AppSettings::savePanelOptions(*m_panel);
}

void MainWindow::view_reset_panel_options()
{
    resetPanelOptions();
}

void MainWindow::resetPanelOptions()
{
    AppSettings::applyWidgets(*m_panel, m_panelDefaults);
}

// ------------------------------------------------------------ recent files

void MainWindow::rebuildRecentMenu()
{
    menuRecent->clear();
    const QList<AppSettings::RecentFile> files = AppSettings::recentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const AppSettings::RecentFile& file = files[i];
        // The accelerator wraps with (i + 1) % 10: entries 1 to 9 get &1 to &9, the tenth gets &0
        // and an eleventh would repeat &1. The label shows only the file name; the full path is in
        // the tip and the status tip.
        QString text = QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(QFileInfo(file.path).fileName());
        if (file.kind == AppSettings::OpenKind::PtCloud)
            text += tr(" (point cloud)");
        QAction* action = menuRecent->addAction(text);
        action->setToolTip(file.path);
        action->setStatusTip(file.path);
        // Only the index is captured. openRecentFile reads the list again when triggered, so the
        // menu must be rebuilt after every change to it, as addRecentFiles and the removal below
        // do.
        connect(action, &QAction::triggered, this, [this, i] { openRecentFile(i); });
    }
    // This applies the same rule as setCommandControlsLocked, so a rebuild during a command does
    // not re-enable the menu.
    menuRecent->setEnabled(!files.isEmpty() && (!m_runner || !m_runner->isRunning()));
}

void MainWindow::addRecentFiles(const QStringList& files, AppSettings::OpenKind kind)
{
    for (const QString& file : files)
        AppSettings::addRecentFile(file, kind);
    rebuildRecentMenu();
}

void MainWindow::openRecentFile(int index)
{
    const QList<AppSettings::RecentFile> files = AppSettings::recentFiles();
    // A stale index, for example when the list shrank since the menu was built, does nothing.
    if (index < 0 || index >= files.size())
        return;
    const AppSettings::RecentFile file = files[index];
    // A missing file is reported and dropped from the list rather than opened. The menu is rebuilt
    // so that the remaining entries match their indices again.
    if (!QFileInfo::exists(file.path)) {
        Console::SayErrorF("  $$ ERROR: %s no longer exists; removed from Open Recent!\n",
                           QFile::encodeName(file.path).constData());
        AppSettings::removeRecentFile(file.path);
        rebuildRecentMenu();
        return;
    }
    if (file.kind == AppSettings::OpenKind::PtCloud)
        openPtCloudFiles({file.path});
    else
        openTriMeshFiles({file.path});
}

// ------------------------------------------------------------ drag and drop

namespace {

// Only local file URLs count; remote URLs are skipped, and null data or data without URLs gives an
// empty list.
QStringList droppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // When the drag is not accepted, the platform shows the no-drop cursor, both while a command
    // runs and when nothing local is dragged.
    if (!isCommandRunning() && !droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedFiles(event->mimeData());
    // This checks again because a command may have started between drag enter and drop. Dropped
    // files are always opened as triangle meshes, never as point clouds.
    if (isCommandRunning() || files.isEmpty())
        return;
    event->acceptProposedAction();
    openTriMeshFiles(files);
}

// ------------------------------------------------------------ save view

void MainWindow::file_save_view_as()
{
    QString name = QFileDialog::getSaveFileName(this, tr("Save View As"), AppSettings::startFolder("view"),
                                                tr("PNG Image (*.png);;"));
    if (name.isEmpty())
        return;
    AppSettings::rememberFolder(QStringLiteral("view"), name);
    saveViewTo(name);
}

bool MainWindow::saveViewTo(const QString& requested)
{
    QString fileName = requested;
    // Only a missing suffix gets ".png": "shot" becomes "shot.png", while "shot.jpg" keeps its
    // name but still holds PNG data.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".png");
    // The guard is given the final name with its suffix, so it checks the file that would really
    // be written.
    const std::string path = EngineName(fileName);
    // Never over a loaded model or a remembered segmentation.
    if (OutputGuard::Refuse(*m_workbench, path))
        return false;
    // The view with its legend, as on screen.
    const QImage image = m_glArea->grab().toImage();
    // QSaveFile writes to a temporary file and replaces the target only on commit(). The chain
    // stops at the first failing step, and an uncommitted save leaves any existing file untouched.
    QSaveFile file(fileName);
    if (image.isNull() || !file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        Console::SayErrorF("  $$ ERROR: the view could not be written to %s!\n", path.c_str());
        return false;
    }
    Console::SayF("  - view saved to %s\n", path.c_str());
    // The status message clears after 2000 ms.
    statusBar()->showMessage(tr("View saved to %1").arg(QFileInfo(fileName).fileName()), 2000);
    return true;
}

void MainWindow::saveMessagesAs()
{
    const QString name = QFileDialog::getSaveFileName(this, tr("Save Messages As"),
                                                      AppSettings::startFolder("messages"),
                                                      tr("Text File (*.txt);;All Files (*)"));
    if (name.isEmpty())
        return;
    // The folder is remembered even when the guard then refuses the name. Unlike the view, no
    // suffix is added here.
    AppSettings::rememberFolder(QStringLiteral("messages"), name);
    if (OutputGuard::Refuse(*m_workbench, EngineName(name)))
        return;
    m_messagesDock->saveTo(name);
}

// ------------------------------------------------------------ model list

void MainWindow::refreshModelList()
{
    // Colour keys of models that are gone go with them.
    CModelList& list = m_workbench->m_modelList;
    // Legends are keyed by model pointer, so each entry is kept only if that pointer is still in
    // the list. erase returns the next iterator, which keeps the loop valid. The cost is legends
    // times models.
    for (auto it = m_legends.begin(); it != m_legends.end();) {
        bool present = false;
        for (int i = 0; i < list.GetModelNum() && !present; ++i)
            present = list.GetModel(i) == it->first;
        it = present ? std::next(it) : m_legends.erase(it);
    }
    // The dock is rebuilt before the legend, and the legend is then re-evaluated for whichever
    // model is now current.
    m_modelDock->refresh(*m_workbench);
    updateLegend();
}

void MainWindow::navigateToModel(int index)
{
    // Navigation changes the current model, which the command thread may be using, so it is
    // ignored while a command runs even though the dock is already disabled then.
    if (isCommandRunning())
        return;
    cmdNavigateTo(*m_workbench, index);
    updateModelInfo();
}

// ------------------------------------------------------------ colour legend

void MainWindow::rememberLegend(const ValueLegend& legend)
{
    CModelList& list = m_workbench->m_modelList;
    // An invalid legend or a missing current model leaves the stored legends unchanged; otherwise
    // this replaces any earlier legend of the current model.
    if (!legend.valid || !list.HasCurrentModel())
        return;
    ColorLegendInfo info;
    info.title = QFile::decodeName(legend.file.c_str());
    info.atBlue = legend.atBlue;
    info.atRed = legend.atRed;
    info.low = legend.low;
    info.high = legend.high;
    info.linear = legend.linear;
    m_legends[list.GetCurrentModel()] = info;
    updateLegend();
}

void MainWindow::updateLegend()
{
    CModelList& list = m_workbench->m_modelList;
    const CGeoModel* model = list.HasCurrentModel() ? list.GetCurrentModel() : nullptr;
    const auto it = model ? m_legends.find(model) : m_legends.end();
    // A remembered legend is drawn only while the current model shows face or vertex values;
    // switching those off hides it without forgetting it.
    const bool valuesShown =
        model && (model->m_displayFlags[kShowFaceValues] || model->m_displayFlags[kShowVertexValues]);
    if (it != m_legends.end() && valuesShown)
        m_glArea->showLegend(it->second);
    else
        m_glArea->hideLegend();
}
