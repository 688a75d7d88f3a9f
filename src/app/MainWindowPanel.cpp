// The "Co-Segmentation" dock. For now it holds only the "Save Model in OBJ"
// option that File > Open Tri-Mesh reads; the panel's commands join it here.
#include "app/MainWindow.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QVBoxLayout>
#include <QWidget>

void MainWindow::createCoSegPanel()
{
    dWidget_CoSeg = new QDockWidget(this);
    dWidget_CoSeg->setObjectName(QStringLiteral("dWidget_CoSeg"));
    dWidget_CoSeg->setWindowTitle(tr("Co-Segmentation"));
    dWidget_CoSeg->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("dockWidgetContents"));
    auto* layout = new QVBoxLayout(contents);
    cB_SaveModel = new QCheckBox(tr("Save Model in OBJ"), contents);
    cB_SaveModel->setObjectName(QStringLiteral("cB_SaveModel"));
    cB_SaveModel->setChecked(false);
    layout->addWidget(cB_SaveModel);
    layout->addStretch();
    dWidget_CoSeg->setWidget(contents);
    addDockWidget(Qt::RightDockWidgetArea, dWidget_CoSeg);
}

bool MainWindow::saveModelInObj() const
{
    return cB_SaveModel && cB_SaveModel->isChecked();
}
