// The Edit menu: selection mode of the view, clearing marks, and the
// selection element (vertices / faces) and shape (singly / rectangle /
// circle). The options behave like radio buttons when checked, but clicking a
// checked option only unchecks it; the setting stays.
#include "app/MainWindow.h"

#include "view/GLArea.h"

#include <QAction>

namespace {

constexpr int kSelectVertices = -1;
constexpr int kSelectFaces = 1;
constexpr int kSelectSingly = 1;
constexpr int kSelectByRectangle = 2;
constexpr int kSelectByCircle = 3;

}  // namespace

void MainWindow::edit_select_object()
{
    // The action's check mark is not kept in step with the mode (S also
    // changes it).
    m_glArea->setInteractionMode(m_glArea->interactionMode() == GLArea::kModeView ? GLArea::kModeSelect
                                                                                   : GLArea::kModeView);
}

void MainWindow::edit_clear_selection()
{
    m_glArea->clearSelection();
}

void MainWindow::edit_sel_vertex()
{
    m_glArea->setSelectElement(kSelectVertices);
    act_edit_sel_face->setChecked(false);
}

void MainWindow::edit_sel_face()
{
    m_glArea->setSelectElement(kSelectFaces);
    act_edit_sel_vrt->setChecked(false);
}

void MainWindow::edit_sel_singly()
{
    m_glArea->setSelectShape(kSelectSingly);
    act_edit_sel_rect->setChecked(false);
    act_edit_sel_circle->setChecked(false);
}

void MainWindow::edit_sel_by_rectangle()
{
    m_glArea->setSelectShape(kSelectByRectangle);
    act_edit_sel_single->setChecked(false);
    act_edit_sel_circle->setChecked(false);
}

void MainWindow::edit_sel_by_circle()
{
    m_glArea->setSelectShape(kSelectByCircle);
    act_edit_sel_single->setChecked(false);
    act_edit_sel_rect->setChecked(false);
}
