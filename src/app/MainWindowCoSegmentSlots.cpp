// The panel's "Co-Segment" group: the widgets become the command's options;
// the view then shows the parts.
#include "app/MainWindow.h"

#include "app/CoSegPanel.h"
#include "workbench/CoSegmentCommand.h"

#include <QCheckBox>
#include <QLineEdit>

void MainWindow::coseg_cosegment()
{
    CoSegmentOptions options;
    options.parts = ParsePartCount(m_panel->lE_CoSeg_NumParts->text().toStdString());
    options.bins = ParseBinCount(m_panel->lE_CoSeg_Bins->text().toStdString());
    options.sdf = CoSegPanel::isChecked(m_panel->cB_CoSegSDF);
    options.agd = CoSegPanel::isChecked(m_panel->cB_CoSegAGD);
    options.gcurv = CoSegPanel::isChecked(m_panel->cB_CoSegGCurv);
    options.cg = CoSegPanel::isChecked(m_panel->cB_CoSegCG);
    options.valueFiles = CoSegPanel::isChecked(m_panel->cB_CoSegValueFiles);
    afterSegCommand(cmdCoSegment(*m_workbench, options));
}
