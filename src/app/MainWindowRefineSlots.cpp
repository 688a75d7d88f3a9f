// The panel's RefineBoundary button: the workbench command moves the label
// borders of every model onto creases; the view then shows the new labels.
#include "app/MainWindow.h"

#include "workbench/RefineCommands.h"

void MainWindow::coseg_refine_boundary()
{
    SegCommandResult result;
    runCommand(tr("RefineBoundary"), [&] { return result = cmdRefineBoundary(*m_workbench); });
    afterSegCommand(result);
}
