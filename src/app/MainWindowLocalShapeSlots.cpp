// The "Others" tab's axis block: Change Axis and Change Orient. Each slot
// reads its widgets into the command's options, runs the workbench command
// and repaints, so the view shows the edited model.
#include "app/MainWindow.h"

#include "app/CoSegPanel.h"
#include "view/GLArea.h"
#include "workbench/LocalShapeCommands.h"

#include <QCheckBox>
#include <QComboBox>

void MainWindow::coseg_changeAxis()
{
    ChangeAxisOptions options;
    options.changeAxis = CoSegPanel::isChecked(m_panel->cB_ChangeAxis);
    options.from = ParseAxis(m_panel->cB_ChangeAxisFrom->currentText().toStdString());
    options.to = ParseAxis(m_panel->cB_ChangeAxisTo->currentText().toStdString());
    options.changeDirection = CoSegPanel::isChecked(m_panel->cB_ChangeDir);
    options.directionAxis = ParseAxis(m_panel->cB_ChangeDirAxis->currentText().toStdString());
    runCommand(tr("Change Axis"), [&] { return cmdChangeAxis(*m_workbench, options); });
    m_glArea->update();
}

void MainWindow::coseg_changeOrient()
{
    runCommand(tr("Change Orient"), [&] { return cmdChangeOrient(*m_workbench); });
    m_glArea->update();
}
