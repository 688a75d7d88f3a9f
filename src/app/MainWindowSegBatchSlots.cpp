// The panel's segmentation commands over lists of files and over every
// model: loading models with their patch files, patch segmentations or
// triangle segmentations, the automatic saves, learning labels, model names
// and the two conversions. Slots with a dialog ask for files and hand them
// to the public method of the same command; an empty choice does nothing.
#include "app/MainWindow.h"

#include "app/CoSegPanel.h"
#include "app/EngineNames.h"
#include "workbench/SegBatchCommands.h"
#include "workbench/SegCommandSupport.h"

#include <QCheckBox>
#include <QFileDialog>

#include <string>
#include <vector>

namespace {

const char* const kModelCaption = "Open Triangular Mesh File";
const char* const kPatchFilesFilter = "All Support Formats (*.txt);;Text File Format (*.txt);;";
const char* const kTriSegFilesFilter =
    "Text File Format (*.txt);;FS Format (*.fs);;Segmentation File Format (*.seg);;All Suport Formats (*.*);;";
const char* const kSegIdxFilesFilter =
    "Seg File Format (*.seg);;Text File Format (*.txt);;All Support Formats (*.*);;";

}  // namespace

void MainWindow::coseg_loadModelWithPatch()
{
    loadModelsWithPatch(QFileDialog::getOpenFileNames(this, tr(kModelCaption), QStringLiteral("."),
                                                      tr(kPatchFilesFilter)));
}

void MainWindow::loadModelsWithPatch(const QStringList& files)
{
    if (files.isEmpty())
        return;
    LoadModelWithPatchOptions options;
    options.refinePatch = CoSegPanel::isChecked(m_panel->cB_RefinePatch);
    afterSegCommand(cmdLoadModelWithPatch(*m_workbench, options, EngineNames(files), segViewHooks()));
}

void MainWindow::coseg_loadModelWithPatchSeg()
{
    loadModelsWithPatchSeg(QFileDialog::getOpenFileNames(this, tr(kModelCaption), QStringLiteral("."),
                                                         tr(kPatchFilesFilter)));
}

void MainWindow::loadModelsWithPatchSeg(const QStringList& files)
{
    if (files.isEmpty())
        return;
    afterSegCommand(cmdLoadModelWithPatchSeg(*m_workbench, EngineNames(files), segViewHooks()));
}

void MainWindow::coseg_loadTriSeg()
{
    loadTriSegFiles(QFileDialog::getOpenFileNames(this, tr("Open Segmentation File"), QStringLiteral("."),
                                                  tr(kTriSegFilesFilter)));
}

void MainWindow::loadTriSegFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    afterSegCommand(cmdLoadTriSeg(*m_workbench, EngineNames(files), segViewHooks()));
}

void MainWindow::coseg_saveTriSegAuto()
{
    SaveTriSegAutoOptions options;
    options.all = CoSegPanel::isChecked(m_panel->cB_SaveTriSegAll);
    afterSegCommand(cmdSaveTriSegAuto(*m_workbench, options));
}

void MainWindow::coseg_saveSegGraphAuto()
{
    // The "All" box beside this button governs it (the other "All" box
    // belongs to Save Tri Seg Auto).
    SaveSegGraphAutoOptions options;
    options.all = CoSegPanel::isChecked(m_panel->cB_SaveSegGraphAll);
    // Numbering the label regions changes the colours on screen.
    afterSegCommand(cmdSaveSegGraphAuto(*m_workbench, options));
}

void MainWindow::coseg_saveLearningLabel()
{
    afterSegCommand(cmdSaveLearningLabel(*m_workbench));
}

void MainWindow::coseg_saveModelNames()
{
    afterSegCommand(cmdSaveModelNames(*m_workbench));
}

void MainWindow::coseg_changePtchIdx()
{
    changePtchIdxFiles(QFileDialog::getOpenFileNames(this, tr(kModelCaption), QStringLiteral("."),
                                                     tr(kPatchFilesFilter)));
}

void MainWindow::changePtchIdxFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    ChangePtchIdxOptions options;
    options.saveSegIdx = CoSegPanel::isChecked(m_panel->cB_SaveSegIdx);
    options.ptchIdx2SegIdx = CoSegPanel::isChecked(m_panel->cB_SavePtchIdx2SegIdx);
    options.saveSegGraph = CoSegPanel::isChecked(m_panel->cB_SaveSegGraph);
    afterSegCommand(cmdChangePtchIdx(*m_workbench, options, EngineNames(files), segViewHooks()));
}

void MainWindow::coseg_changeSegIdx()
{
    changeSegIdxFiles(QFileDialog::getOpenFileNames(this, tr(kModelCaption), QStringLiteral("."),
                                                    tr(kSegIdxFilesFilter)));
}

void MainWindow::changeSegIdxFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    ChangeSegIdxOptions options;
    options.saveSegIdx = CoSegPanel::isChecked(m_panel->cB_SaveSegIdx);
    options.saveSegGraph = CoSegPanel::isChecked(m_panel->cB_SaveSegGraph);
    afterSegCommand(cmdChangeSegIdx(*m_workbench, options, EngineNames(files), segViewHooks()));
}
