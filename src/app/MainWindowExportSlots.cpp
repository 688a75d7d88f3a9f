// The panel's result mapping ("Map"), rendering export ("Save Rendering
// File") and the "CVT" tab. Each slot runs its workbench command, refreshes
// the window and shows the message box the command asks for; the console
// lines come from the workbench.
#include "app/MainWindow.h"

#include "app/AppSettings.h"
#include "app/EngineNames.h"
#include "view/GLArea.h"
#include "workbench/CvtCommands.h"
#include "workbench/RenderExportCommand.h"
#include "workbench/ResultMapCommand.h"

#include <QFileDialog>
#include <QMessageBox>

void MainWindow::showCommandMessage(const CommandMessage& message)
{
    const QString title = QString::fromStdString(message.title);
    const QString text = QString::fromStdString(message.text);
    const auto buttons = QMessageBox::Yes | QMessageBox::Cancel;
    if (message.kind == CommandMessage::Kind::Critical)
        QMessageBox::critical(this, title, text, buttons, QMessageBox::NoButton);
    else if (message.kind == CommandMessage::Kind::Information)
        QMessageBox::information(this, title, text, buttons, QMessageBox::NoButton);
}

void MainWindow::overseg_map()
{
    MessageCommandResult result;
    runCommand(tr("Map"), [&] { return result = cmdOversegMap(*m_workbench, ResultMapOptions{}, segViewHooks()); });
    afterSegCommand(result);
    showCommandMessage(result.message);
}

void MainWindow::coseg_render_saveFiles()
{
    runCommand(tr("Save Rendering File"), [&] { return cmdRenderSaveFiles(*m_workbench); });
}

void MainWindow::cvt_load_smp_pts()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Load Files"), AppSettings::startFolder("smpPts"),
                                                            tr("Points Files (*.pts);;All Suport Formats (*.*);;"));
    if (!files.isEmpty())
        AppSettings::rememberFolder(QStringLiteral("smpPts"), files.front());
    loadSmpPtsFiles(files);
}

void MainWindow::loadSmpPtsFiles(const QStringList& files)
{
    // The count is shown also when nothing was chosen.
    MessageCommandResult result;
    runCommand(tr("Load SmpPts"), [&] { return result = cmdCvtLoadSmpPts(*m_workbench, EngineNames(files)); });
    showCommandMessage(result.message);
}

void MainWindow::cvt_save_file_for_cvt()
{
    MessageCommandResult result;
    runCommand(tr("CVT Save File"), [&] { return result = cmdCvtSaveFileForCvt(*m_workbench, segViewHooks()); });
    afterSegCommand(result);
    showCommandMessage(result.message);
}
