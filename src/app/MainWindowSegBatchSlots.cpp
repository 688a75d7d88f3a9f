// The panel's segmentation commands over lists of files and over every
// model: loading models with their patch files, patch segmentations or
// triangle segmentations, the automatic saves, learning labels, model names
// and the two conversions. Slots with a dialog ask for files and hand them
// to the public method of the same command; an empty choice does nothing.
#include "app/MainWindow.h"

#include "app/CoSegPanel.h"
#include "app/AppSettings.h"
#include "app/EngineNames.h"
#include "workbench/SegBatchCommands.h"
#include "workbench/SegCommandSupport.h"

#include <QCheckBox>
#include <QFileDialog>

#include <string>
#include <vector>

namespace {

// One caption is shared by the model, patch-index and segmentation-index dialogs, whatever kind of
// file they ask for.
const char* const kModelCaption = "Open Triangular Mesh File";
const char* const kPatchFilesFilter = "All Support Formats (*.txt);;Text File Format (*.txt);;";
// Triangle segmentations may come as .txt, .fs or .seg; the last entry accepts any suffix.
const char* const kTriSegFilesFilter =
    "Text File Format (*.txt);;FS Format (*.fs);;Segmentation File Format (*.seg);;All Suport Formats (*.*);;";
const char* const kSegIdxFilesFilter =
    "Seg File Format (*.seg);;Text File Format (*.txt);;All Support Formats (*.*);;";

// Asks for several existing files, starting in the folder this dialog's
// last choice was in.
QStringList openFiles(QWidget* parent, const char* key, const QString& caption, const QString& filter)
{
    // The same key picks the start folder and stores the new one. The folder is taken from the
    // first chosen file, and a cancelled dialog stores nothing and returns an empty list.
    const QString dialogKey = QLatin1String(key);
    const QStringList files = QFileDialog::getOpenFileNames(parent, caption, AppSettings::startFolder(dialogKey), filter);
    if (!files.isEmpty())
        AppSettings::rememberFolder(dialogKey, files.front());
    return files;
}

}  // namespace

void MainWindow::coseg_loadModelWithPatch()
{
    // The slot only chooses files; loadModelsWithPatch does the work and can also take a list
    // directly.
    loadModelsWithPatch(openFiles(this, "modelWithPatch", tr(kModelCaption), tr(kPatchFilesFilter)));
}

void MainWindow::loadModelsWithPatch(const QStringList& files)
{
    if (files.isEmpty())
        return;
    LoadModelWithPatchOptions options;
    // This reads cB_RefinePatch, the same box that loadPatchFile reads, so one check mark governs
    // both loaders.
    options.refinePatch = CoSegPanel::isChecked(m_panel->cB_RefinePatch);
    SegCommandResult result;
    runCommand(tr("Load model from: Patch"),
               [&] { return result = cmdLoadModelWithPatch(*m_workbench, options, EngineNames(files), segViewHooks()); });
    afterSegCommand(result);
}

void MainWindow::coseg_loadModelWithPatchSeg()
{
    loadModelsWithPatchSeg(openFiles(this, "modelWithPatchSeg", tr(kModelCaption), tr(kPatchFilesFilter)));
}

void MainWindow::loadModelsWithPatchSeg(const QStringList& files)
{
    if (files.isEmpty())
        return;
    SegCommandResult result;
    runCommand(tr("Load model from: Patch Seg. Result"),
               [&] { return result = cmdLoadModelWithPatchSeg(*m_workbench, EngineNames(files), segViewHooks()); });
    afterSegCommand(result);
}

void MainWindow::coseg_loadTriSeg()
{
    loadTriSegFiles(openFiles(this, "triSegFiles", tr("Open Segmentation File"), tr(kTriSegFilesFilter)));
}

void MainWindow::loadTriSegFiles(const QStringList& files)
{
    // An empty list, such as a cancelled dialog, returns before any command runs.
    if (files.isEmpty())
        return;
    SegCommandResult result;
    runCommand(tr("Load Tri Seg"), [&] { return result = cmdLoadTriSeg(*m_workbench, EngineNames(files), segViewHooks()); });
    afterSegCommand(result);
}

void MainWindow::coseg_saveTriSegAuto()
{
    // No dialog is shown: the command is told only whether to save for all models or not, from
    // cB_SaveTriSegAll.
    SaveTriSegAutoOptions options;
    options.all = CoSegPanel::isChecked(m_panel->cB_SaveTriSegAll);
    SegCommandResult result;
    runCommand(tr("Save Tri Seg Auto"), [&] { return result = cmdSaveTriSegAuto(*m_workbench, options); });
    afterSegCommand(result);
}

void MainWindow::coseg_saveSegGraphAuto()
{
    // The "All" box beside this button governs it (the other "All" box
    // belongs to Save Tri Seg Auto).
    SaveSegGraphAutoOptions options;
    options.all = CoSegPanel::isChecked(m_panel->cB_SaveSegGraphAll);
    // Numbering the label regions changes the colours on screen.
    SegCommandResult result;
    runCommand(tr("Save Seg Graph"), [&] { return result = cmdSaveSegGraphAuto(*m_workbench, options); });
    afterSegCommand(result);
}

void MainWindow::coseg_saveLearningLabel()
{
    // This command and Model Names take no options and no files; they act on the workbench's
    // loaded models.
    SegCommandResult result;
    runCommand(tr("Save Learning Label"), [&] { return result = cmdSaveLearningLabel(*m_workbench); });
    afterSegCommand(result);
}

void MainWindow::coseg_saveModelNames()
{
    SegCommandResult result;
    runCommand(tr("Model Names"), [&] { return result = cmdSaveModelNames(*m_workbench); });
    afterSegCommand(result);
}

void MainWindow::coseg_changePtchIdx()
{
    // Patch-index conversion reuses the model caption and the patch-file filter.
    changePtchIdxFiles(openFiles(this, "ptchIdx", tr(kModelCaption), tr(kPatchFilesFilter)));
}

void MainWindow::changePtchIdxFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    // cB_SaveSegIdx and cB_SaveSegGraph are also read by changeSegIdxFiles, so the same check
    // marks govern both conversions; ptchIdx2SegIdx is read only here.
    ChangePtchIdxOptions options;
    options.saveSegIdx = CoSegPanel::isChecked(m_panel->cB_SaveSegIdx);
    options.ptchIdx2SegIdx = CoSegPanel::isChecked(m_panel->cB_SavePtchIdx2SegIdx);
    options.saveSegGraph = CoSegPanel::isChecked(m_panel->cB_SaveSegGraph);
    SegCommandResult result;
    runCommand(tr("PtchIdx"),
               [&] { return result = cmdChangePtchIdx(*m_workbench, options, EngineNames(files), segViewHooks()); });
    afterSegCommand(result);
}

void MainWindow::coseg_changeSegIdx()
{
    // Segmentation-index files get their own filter, with .seg first, so the dialog starts on it.
    changeSegIdxFiles(openFiles(this, "segIdx", tr(kModelCaption), tr(kSegIdxFilesFilter)));
}

void MainWindow::changeSegIdxFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    // This conversion has no patch-to-segment map, so it reads just the two shared boxes.
    ChangeSegIdxOptions options;
    options.saveSegIdx = CoSegPanel::isChecked(m_panel->cB_SaveSegIdx);
    options.saveSegGraph = CoSegPanel::isChecked(m_panel->cB_SaveSegGraph);
    SegCommandResult result;
    runCommand(tr("SegIdx"),
               [&] { return result = cmdChangeSegIdx(*m_workbench, options, EngineNames(files), segViewHooks()); });
    afterSegCommand(result);
}
