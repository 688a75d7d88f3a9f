// The Render menu: render modes, lighting and display switches of the
// current model. The view stores them in the model and repaints.
#include "app/MainWindow.h"

#include "geometry/GeoModel.h"
#include "view/GLArea.h"

#include <QAction>

void MainWindow::applyRenderMode(QAction* action, int mode)
{
    checkOnlyRenderMode(action);
    m_glArea->setRenderMode(mode);
}

void MainWindow::render_mode_points() { applyRenderMode(act_render_points, kRenderPoints); }
void MainWindow::render_mode_wireframe() { applyRenderMode(act_render_wireframe, kRenderWireframe); }
void MainWindow::render_mode_hiddenline() { applyRenderMode(act_render_hlines, kRenderHiddenLines); }
void MainWindow::render_mode_flatline() { applyRenderMode(act_render_flines, kRenderFlatLines); }
void MainWindow::render_mode_flat() { applyRenderMode(act_render_flat, kRenderFlat); }
void MainWindow::render_mode_smooth() { applyRenderMode(act_render_smooth, kRenderSmooth); }

void MainWindow::render_light_switch()
{
    m_glArea->setLight(act_render_light_switch->isChecked());
}

// Each switch inverts the model's own flag (not the action's check mark).
void MainWindow::render_vertex_normal() { m_glArea->toggleDisplayFlag(kShowVertexNormals); }
void MainWindow::render_face_normal() { m_glArea->toggleDisplayFlag(kShowFaceNormals); }
void MainWindow::render_bbox() { m_glArea->toggleDisplayFlag(kShowBoundingBox); }
void MainWindow::render_bbox_corner() { m_glArea->toggleDisplayFlag(kShowBoxCorners); }
void MainWindow::render_coordinate() { m_glArea->toggleDisplayFlag(kShowAxes); }
void MainWindow::render_selected_vertex() { m_glArea->toggleDisplayFlag(kShowSelectedVertices); }
void MainWindow::render_selected_face() { m_glArea->toggleDisplayFlag(kShowSelectedFaces); }
