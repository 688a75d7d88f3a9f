// The panel's "Feature Align." group: Load, Align and Save. The dialog
// slots hand the chosen files to the public methods of the same commands;
// the console lines come from the workbench.
#include "app/MainWindow.h"

#include "app/EngineNames.h"
#include "workbench/FeatureAlignCommands.h"

#include <QFileDialog>

void MainWindow::dalign_loadData()
{
    loadFeatureDataFiles(QFileDialog::getOpenFileNames(this, tr("Load Feature File"), QStringLiteral("."),
                                                       tr("All Support Formats (*.txt);;")));
}

void MainWindow::loadFeatureDataFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    cmdAlignLoadData(*m_workbench, EngineNames(files));
}

void MainWindow::dalign_alignData()
{
    cmdAlignFeatures(*m_workbench);
}

void MainWindow::dalign_saveData()
{
    saveAlignedDataTo(
        QFileDialog::getSaveFileName(this, tr("Save Data"), QStringLiteral("."), tr("All Support Formats ();;")));
}

void MainWindow::saveAlignedDataTo(const QString& prefix)
{
    if (prefix.isEmpty())
        return;
    cmdAlignSaveData(*m_workbench, EngineName(prefix));
}
