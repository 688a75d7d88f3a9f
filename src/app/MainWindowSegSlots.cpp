// The panel's over-segmentation and its "I/O" group of single-model
// segmentation files: OverSeg, Load Patch, Load Seg., Save and Save Tri Seg.
// Each slot reads its widgets into the command's options, asks for a file
// where the command needs one, runs the workbench command and hands its
// result to afterSegCommand; the console lines come from the workbench.
#include "app/MainWindow.h"

#include "app/CoSegPanel.h"
#include "app/EngineNames.h"
#include "view/GLArea.h"
#include "workbench/OverSegCommands.h"
#include "workbench/SegCommandSupport.h"
#include "workbench/SegFileCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

#include <string>

namespace {

const char* const kPatchFileFilter = "All Support Formats (*.txt);;";
const char* const kTriSegSaveFilter = "Segmentation Format (*.seg);;Text File (*.txt);;";

}  // namespace

SegViewHooks MainWindow::segViewHooks()
{
    SegViewHooks hooks;
    hooks.refreshWindow = [this] { updateModelInfo(); };
    hooks.repaint = [this] { m_glArea->update(); };
    return hooks;
}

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
    afterSegCommand(cmdOverSegCompute(*m_workbench, options));
}

void MainWindow::coseg_loadPatch()
{
    // No dialog without a mesh to load into.
    if (!SegSupport::CurrentValidTriMesh(*m_workbench))
        return;
    const QString name = QFileDialog::getOpenFileName(this, tr("Load Over-segmentation File"), QStringLiteral("."),
                                                      tr(kPatchFileFilter));
    loadPatchFile(name);
}

void MainWindow::loadPatchFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    LoadPatchOptions options;
    options.refinePatch = CoSegPanel::isChecked(m_panel->cB_RefinePatch);
    afterSegCommand(cmdLoadPatch(*m_workbench, options, EngineName(fileName)));
}

void MainWindow::coseg_loadPatchSeg()
{
    if (!SegSupport::CurrentValidTriMesh(*m_workbench))
        return;
    const QString name = QFileDialog::getOpenFileName(this, tr("Load Segmentation(patch) Result"),
                                                      QStringLiteral("."), tr(kPatchFileFilter));
    loadPatchSegFile(name);
}

void MainWindow::loadPatchSegFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    afterSegCommand(cmdLoadPatchSeg(*m_workbench, EngineName(fileName)));
}

void MainWindow::coseg_savePatchSeg()
{
    afterSegCommand(cmdSavePatchSeg(*m_workbench));
}

void MainWindow::coseg_saveTriSeg()
{
    if (!SegSupport::CurrentValidTriMesh(*m_workbench))
        return;
    // The save dialog shares its caption with the patch-segmentation loader.
    const QString name = QFileDialog::getSaveFileName(this, tr("Load Segmentation(patch) Result"),
                                                      QStringLiteral("."), tr(kTriSegSaveFilter));
    saveTriSegTo(name);
}

void MainWindow::saveTriSegTo(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    afterSegCommand(cmdSaveTriSeg(*m_workbench, EngineName(fileName)));
}
