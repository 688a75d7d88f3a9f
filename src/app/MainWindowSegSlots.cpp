// The panel's over-segmentation and its "I/O" group of single-model
// segmentation files: OverSeg, Load Patch, Load Seg., Save and Save Tri Seg.
// Each slot reads its widgets into the command's options, asks for a file
// where the command needs one, runs the workbench command and hands its
// result to afterSegCommand; the console lines come from the workbench.
#include "app/MainWindow.h"

#include "app/CoSegPanel.h"
#include "app/AppSettings.h"
#include "app/EngineNames.h"
#include "view/GLArea.h"
#include "workbench/OverSegCommands.h"
#include "workbench/SegCommandSupport.h"
#include "workbench/SegFileCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include <string>

namespace {

const char* const kPatchFileFilter = "All Support Formats (*.txt);;";
const char* const kTriSegSaveFilter = "Segmentation Format (*.seg);;Text File (*.txt);;";

}  // namespace

void MainWindow::afterSegCommand(const SegCommandResult& result)
{
    if (result.modelsChanged) {
        // A command that unloaded its models may leave the list empty: the
        // model menus then wait for a model again, as after Clear All Models.
        if (m_workbench->m_modelList.HasCurrentModel())
            updateModelInfo();
        else
            setModelControlsEnabled(false);
    }
    m_glArea->update();
}

void MainWindow::overseg_compute()
{
    OverSegOptions options;
    options.numPatches = ParsePatchCount(m_panel->lE_OverSeg_NumPatch->text().toStdString());
    options.boundaryOption = ValueOf(BoundaryOptionTexts(), m_panel->cB_OverSeg_BoundaryOpt->currentText().toStdString(),
                                     options.boundaryOption);
    options.patchRefinement = CoSegPanel::isChecked(m_panel->cB_OverSeg_PatchRefine);
    options.all = CoSegPanel::isChecked(m_panel->cB_OverSeg_All);
    SegCommandResult result;
    runCommand(tr("OverSeg"), [&] { return result = cmdOverSegCompute(*m_workbench, options); });
    afterSegCommand(result);
}

void MainWindow::coseg_loadPatch()
{
    // No dialog without a mesh to load into.
    if (!SegSupport::CurrentValidTriMesh(*m_workbench))
        return;
    const QString name = QFileDialog::getOpenFileName(this, tr("Load Over-segmentation File"),
                                                      AppSettings::startFolder("patch"), tr(kPatchFileFilter));
    AppSettings::rememberFolder(QStringLiteral("patch"), name);
    loadPatchFile(name);
}

void MainWindow::loadPatchFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    LoadPatchOptions options;
    options.refinePatch = CoSegPanel::isChecked(m_panel->cB_RefinePatch);
    SegCommandResult result;
    runCommand(tr("Load Patch"), [&] { return result = cmdLoadPatch(*m_workbench, options, EngineName(fileName)); });
    afterSegCommand(result);
}

void MainWindow::coseg_loadPatchSeg()
{
    if (!SegSupport::CurrentValidTriMesh(*m_workbench))
        return;
    const QString name = QFileDialog::getOpenFileName(this, tr("Load Segmentation(patch) Result"),
                                                      AppSettings::startFolder("patchSeg"), tr(kPatchFileFilter));
    AppSettings::rememberFolder(QStringLiteral("patchSeg"), name);
    loadPatchSegFile(name);
}

void MainWindow::loadPatchSegFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    SegCommandResult result;
    runCommand(tr("Load Seg."), [&] { return result = cmdLoadPatchSeg(*m_workbench, EngineName(fileName)); });
    afterSegCommand(result);
}

void MainWindow::coseg_savePatchSeg()
{
    SegCommandResult result;
    runCommand(tr("Save"), [&] { return result = cmdSavePatchSeg(*m_workbench); });
    afterSegCommand(result);
}

void MainWindow::coseg_saveTriSeg()
{
    if (!SegSupport::CurrentValidTriMesh(*m_workbench))
        return;
    // The save dialog shares its caption with the patch-segmentation loader.
    QString filter;
    QString name = QFileDialog::getSaveFileName(this, tr("Load Segmentation(patch) Result"),
                                                AppSettings::startFolder("triSeg"), tr(kTriSegSaveFilter), &filter);
    // A name without suffix gets the chosen filter's (.seg unless Text File).
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += filter.contains(QLatin1String("*.txt")) ? QStringLiteral(".txt") : QStringLiteral(".seg");
    AppSettings::rememberFolder(QStringLiteral("triSeg"), name);
    saveTriSegTo(name);
}

void MainWindow::saveTriSegTo(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    SegCommandResult result;
    runCommand(tr("Save Tri Seg"), [&] { return result = cmdSaveTriSeg(*m_workbench, EngineName(fileName)); });
    afterSegCommand(result);
}
