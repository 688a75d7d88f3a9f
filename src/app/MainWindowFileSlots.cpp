// The File menu: open meshes / point clouds, save, clear all models. Each
// dialog slot only asks for names; the work goes to the workbench commands.
#include "app/MainWindow.h"

#include "app/EngineNames.h"

#include "view/GLArea.h"
#include "workbench/FileCommands.h"

#include <QFileDialog>
#include <QStatusBar>
#include <QToolBar>

#include <string>
#include <vector>

namespace {

const char* const kMeshFilters =
    "Alias Wavefront Object Format (*.obj);;Object File Format (*.off);;"
    "Stanford Polygon File (*.ply);;All Support Formats (*.obj *.off *.ply);;";
const char* const kMeshFilterPreselected = "Alias Wavefront Object Format (*.obj)";

const char* const kPtCloudFilters =
    "All Support Formats (*.obj *.off *.ply);;Alias Wavefront Object Format (*.obj);;"
    "Stanford Polygon File (*.ply);;Object File Format (*.off);;";
const char* const kPtCloudFilterPreselected = "All Support Formats (*.obj *.off *.ply)";

const char* const kSaveFilters =
    "Alias Wavefront Object Format (*.obj);;Object File Format (*.off);;Stanford Polygon File (*.ply);;";

constexpr int kStatusMs = 2000;

}  // namespace

void MainWindow::file_open_tri_meshs()
{
    QString filter = tr(kMeshFilterPreselected);
    const QStringList files =
        QFileDialog::getOpenFileNames(this, tr("Open Triangular Mesh File"), QStringLiteral("."), tr(kMeshFilters), &filter);
    openTriMeshFiles(files);
}

void MainWindow::openTriMeshFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    statusBar()->showMessage(tr("Open triangluar mesh data."), kStatusMs);
    OpenTriMeshOptions options;
    options.saveModelInObj = saveModelInObj();
    const OpenFilesOutcome outcome =
        cmdOpenTriMeshes(*m_workbench, options, EngineNames(files), [this](bool) {
            m_glArea->update();
            updateModelInfo();
        });
    if (!outcome.stoppedAtUnsupportedSuffix)
        m_glArea->update();
}

void MainWindow::file_open_ptclouds()
{
    QString filter = tr(kPtCloudFilterPreselected);
    const QStringList files =
        QFileDialog::getOpenFileNames(this, tr("Open Point Cloud File"), QStringLiteral("."), tr(kPtCloudFilters), &filter);
    openPtCloudFiles(files);
}

void MainWindow::openPtCloudFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    statusBar()->showMessage(tr("Open point cloud data."), kStatusMs);
    const OpenFilesOutcome outcome = cmdOpenPtClouds(*m_workbench, EngineNames(files), [this](bool) {
        m_glArea->update();
        updateModelInfo();
    });
    if (!outcome.stoppedAtUnsupportedSuffix)
        m_glArea->update();
}

void MainWindow::file_save_model()
{
    if (m_workbench->m_modelList.GetModelNum() == 0)
        return;
    const QString name = QFileDialog::getSaveFileName(this, tr("Save Model"), QStringLiteral("."), tr(kSaveFilters));
    saveModelTo(name);
}

void MainWindow::saveModelTo(const QString& fileName)
{
    if (fileName.isEmpty() || m_workbench->m_modelList.GetModelNum() == 0)
        return;
    statusBar()->showMessage(tr("Save model."), kStatusMs);
    // An unsupported suffix writes nothing; the result needs no dialog.
    cmdSaveModel(*m_workbench, EngineName(fileName));
}

void MainWindow::file_clear_all_models()
{
    // Also without a model: feature-alignment data sets load without one.
    cmdClearAllModels(*m_workbench);
    // Title and check marks stay as they were.
    setModelControlsEnabled(false);
    m_glArea->update();
    update();
}
