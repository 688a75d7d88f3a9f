// The panel's RefineBoundary button: the workbench command moves the label
// borders of every model onto creases; the view then shows the new labels.
#include "app/MainWindow.h"

#include "workbench/RefineCommands.h"

void MainWindow::coseg_refine_boundary()
{
    afterSegCommand(cmdRefineBoundary(*m_workbench));
}
