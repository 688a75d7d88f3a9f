// The File menu: open meshes / point clouds, save, clear all models. Each
// dialog slot only asks for names; the work goes to the workbench commands.
#include "app/MainWindow.h"

#include "app/AppSettings.h"
#include "app/CommandRunner.h"
#include "app/EngineNames.h"

#include "view/GLArea.h"
#include "workbench/FileCommands.h"

#include <QFile>
#include <QFileDialog>
#include <QStatusBar>
#include <QToolBar>

#include <string>
#include <vector>

namespace {

// The combined "All Support Formats" entry comes last here, and the preselected filter below is
// the first entry, .obj.
const char* const kMeshFilters =
    "Alias Wavefront Object Format (*.obj);;Object File Format (*.off);;"
    "Stanford Polygon File (*.ply);;All Support Formats (*.obj *.off *.ply);;";
const char* const kMeshFilterPreselected = "Alias Wavefront Object Format (*.obj)";

// Point clouds put the combined entry first and preselect it, so every supported suffix is visible
// from the start.
const char* const kPtCloudFilters =
    "All Support Formats (*.obj *.off *.ply);;Alias Wavefront Object Format (*.obj);;"
    "Stanford Polygon File (*.ply);;Object File Format (*.off);;";
const char* const kPtCloudFilterPreselected = "All Support Formats (*.obj *.off *.ply)";

// Saving offers no combined entry; the suffix of the chosen name selects the format.
const char* const kSaveFilters =
    "Alias Wavefront Object Format (*.obj);;Object File Format (*.off);;Stanford Polygon File (*.ply);;";

// Status-bar messages disappear after 2000 ms, that is two seconds.
constexpr int kStatusMs = 2000;

}  // namespace

// filter is passed by address so the dialog opens on the .obj entry; the start folder is
// remembered from the first chosen file only.
void MainWindow::file_open_tri_meshs()
{
    QString filter = tr(kMeshFilterPreselected);
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Open Triangular Mesh File"),
                                                            AppSettings::startFolder("mesh"), tr(kMeshFilters), &filter);
    if (!files.isEmpty())
        AppSettings::rememberFolder(QStringLiteral("mesh"), files.front());
    openTriMeshFiles(files);
}

// An empty list returns before the status message. The saveModelInObj flag is read from the panel
// at call time.
void MainWindow::openTriMeshFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    statusBar()->showMessage(tr("Open triangluar mesh data."), kStatusMs);
    OpenTriMeshOptions options;
    options.saveModelInObj = saveModelInObj();
    openModelFiles(tr("Open Tri-Mesh"), AppSettings::OpenKind::TriMesh, [&](const AfterEachLoad& afterEachLoad) {
        return cmdOpenTriMeshes(*m_workbench, options, EngineNames(files), afterEachLoad);
    });
}

// Shared by the mesh and point-cloud openers. open receives a callback that the command calls
// after each file with whether it loaded. The callback runs on the GUI thread through m_runner;
// for a loaded file it records the current model's path, then refreshes the model info and
// repaints. Afterwards the loaded paths join the recent list of the given kind, and the final
// update is skipped when the outcome reports a stop at an unsupported suffix.
void MainWindow::openModelFiles(const QString& title, AppSettings::OpenKind kind,
                                const std::function<OpenFilesOutcome(const AfterEachLoad&)>& open)
{
    QStringList loadedFiles;
    OpenFilesOutcome outcome;
    // Each loaded model is drawn at once, so a dialog's several files show
    // one after the other.
    runCommand(title, [&] {
        outcome = open([&](bool loaded) {
            m_runner->onGuiThread([&] {
                // The current model is taken as the one just loaded; decodeName turns its path
                // back into a QString.
                if (loaded)
                    loadedFiles << QFile::decodeName(m_workbench->m_modelList.GetCurrentModel()->GetFilePath());
                updateModelInfo();
                m_glArea->repaintNow();
            });
        });
        return outcome;
    });
    // Only files that actually loaded enter the recent list, so failed names are never offered
    // again from it.
    addRecentFiles(loadedFiles, kind);
    if (!outcome.stoppedAtUnsupportedSuffix)
        m_glArea->update();
}

void MainWindow::file_open_ptclouds()
{
    QString filter = tr(kPtCloudFilterPreselected);
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Open Point Cloud File"),
                                                            AppSettings::startFolder("ptcloud"), tr(kPtCloudFilters),
                                                            &filter);
    if (!files.isEmpty())
        AppSettings::rememberFolder(QStringLiteral("ptcloud"), files.front());
    openPtCloudFiles(files);
}

void MainWindow::openPtCloudFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    statusBar()->showMessage(tr("Open point cloud data."), kStatusMs);
    openModelFiles(tr("Open PtCloud"), AppSettings::OpenKind::PtCloud, [&](const AfterEachLoad& afterEachLoad) {
        return cmdOpenPtClouds(*m_workbench, EngineNames(files), afterEachLoad);
    });
}

void MainWindow::file_save_model()
{
    // Without any model there is nothing to save, so no dialog opens.
    if (m_workbench->m_modelList.GetModelNum() == 0)
        return;
    const QString name =
        QFileDialog::getSaveFileName(this, tr("Save Model"), AppSettings::startFolder("model"), tr(kSaveFilters));
    AppSettings::rememberFolder(QStringLiteral("model"), name);
    saveModelTo(name);
}

void MainWindow::saveModelTo(const QString& fileName)
{
    // The checks are repeated for callers that pass a name directly.
    if (fileName.isEmpty() || m_workbench->m_modelList.GetModelNum() == 0)
        return;
    statusBar()->showMessage(tr("Save model."), kStatusMs);
    // An unsupported suffix writes nothing; the result needs no dialog.
    runCommand(tr("Save Model"), [&] { return cmdSaveModel(*m_workbench, EngineName(fileName)); });
}

void MainWindow::file_clear_all_models()
{
    // Also without a model: feature-alignment data sets load without one.
    runCommand(tr("Clear All Models"), [&] { return cmdClearAllModels(*m_workbench); });
    // Title and check marks stay as they were.
    setModelControlsEnabled(false);
    // Repaints both the view and the window after the models are gone.
    m_glArea->update();
    update();
}
