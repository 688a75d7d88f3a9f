// The panel's "Feature Align." group: Load, Align and Save. The dialog
// slots hand the chosen files to the public methods of the same commands;
// the console lines come from the workbench.
#include "app/MainWindow.h"

#include "app/AppSettings.h"
#include "app/EngineNames.h"
#include "workbench/FeatureAlignCommands.h"

#include <QFileDialog>

void MainWindow::dalign_loadData()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Load Feature File"),
                                                            AppSettings::startFolder("featureData"),
                                                            tr("All Support Formats (*.txt);;"));
    if (!files.isEmpty())
        AppSettings::rememberFolder(QStringLiteral("featureData"), files.front());
    loadFeatureDataFiles(files);
}

void MainWindow::loadFeatureDataFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    runCommand(tr("Feature Align. Load"), [&] { return cmdAlignLoadData(*m_workbench, EngineNames(files)); });
}

void MainWindow::dalign_alignData()
{
    runCommand(tr("Feature Align. Align"), [&] { return cmdAlignFeatures(*m_workbench); });
}

void MainWindow::dalign_saveData()
{
    const QString prefix = QFileDialog::getSaveFileName(this, tr("Save Data"), AppSettings::startFolder("alignedData"),
                                                        tr("All Support Formats ();;"));
    AppSettings::rememberFolder(QStringLiteral("alignedData"), prefix);
    saveAlignedDataTo(prefix);
}

void MainWindow::saveAlignedDataTo(const QString& prefix)
{
    if (prefix.isEmpty())
        return;
    runCommand(tr("Feature Align. Save"), [&] { return cmdAlignSaveData(*m_workbench, EngineName(prefix)); });
}
