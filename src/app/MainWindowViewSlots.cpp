// The View and Help menus: navigation through the model list, camera,
// background colour, tool bar and dock visibility, the about boxes.
#include "app/MainWindow.h"

#include "view/GLArea.h"
#include "workbench/FileCommands.h"

#include <QColorDialog>
#include <QDockWidget>
#include <QMessageBox>
#include <QToolBar>

void MainWindow::view_navigate_backward()
{
    cmdNavigateBackward(*m_workbench);
    updateModelInfo();
}

void MainWindow::view_navigate_forward()
{
    cmdNavigateForward(*m_workbench);
    updateModelInfo();
}

void MainWindow::view_rotate()
{
    m_glArea->toggleRotation();
}

void MainWindow::view_reset_camera()
{
    m_glArea->resetCamera();
}

void MainWindow::view_set_bkg_color()
{
    const QColor color = QColorDialog::getColor(Qt::gray, this);
    if (color.isValid())
        m_glArea->setBackgroundColor(color);
}

namespace {

// Shows a hidden widget and hides a shown one (hidden = explicitly hidden,
// so it also works before the window is on screen).
void ToggleShown(QWidget* widget)
{
    widget->setHidden(!widget->isHidden());
}

}  // namespace

void MainWindow::view_toolbar_file() { ToggleShown(ToolBar_File); }
void MainWindow::view_toolbar_render() { ToggleShown(ToolBar_Render); }
void MainWindow::view_coseg_view() { ToggleShown(dWidget_CoSeg); }

void MainWindow::help_about_plexo()
{
    QMessageBox::about(this, tr("About Plexo"),
                       tr("<h2>Plexo 1.0</h2>"
                          "<p>Plexo is an extendible processor of geometric models: it loads triangle "
                          "meshes and point clouds and prepares and evaluates their co-segmentation.</p>"));
}
