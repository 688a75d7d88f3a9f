// MainWindow: construction in order (form, workbench, view, connections of
// actions and panel buttons), destruction, the close question, and the
// refresh of title, enabled controls and render check marks after a model is
// loaded or switched.
#include "app/MainWindow.h"

#include "app/AppResources.h"
#include "app/CommandRunner.h"
#include "app/CoSegPanel.h"
#include "app/ModelListDock.h"
#include "app/PanelToolTips.h"
#include "geometry/GeoModel.h"
#include "view/GLArea.h"
#include "workbench/Workbench.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>

MainWindow::MainWindow(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags)
{
    plexoInitResources();  // the icons below come from the bundle

    // 1. The form: window properties, actions, menus, tool bars, status bar
    //    and the dock.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("mainwindowClass"));
    resize(900, 792);
    setMinimumSize(900, 600);
    setWindowIcon(QIcon(QStringLiteral(":/mainwindow/Resources/Icons/Plexo.png")));
    setWindowTitle(tr("Plexo v1.0"));
    createActions();
    createMenus();
    createToolBars();
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    createCoSegPanel();

    // 2. The workbench publishes its model list as theModelList.
    m_workbench = std::make_unique<Workbench>();

    // 3. The view.
    m_glArea = new GLArea();
    setCentralWidget(m_glArea);

    // 4. Actions; the model controls wait for a model.
    connectActions();
    setModelControlsEnabled(false);

    // 5. The panel's buttons.
    connectPanel();

    // Beside the form: the Models and Messages docks, the status bar's
    // summary and progress, Open Recent, Save View As, Reset Panel Options,
    // tool tips, dropped files, and what the last run left in the settings.
    createDesktopActions();
    createDocks();
    createStatusParts();
    SetPanelToolTips(*m_panel);
    setAcceptDrops(true);
    restoreSettings();
    refreshModelList();
}

MainWindow::~MainWindow()
{
    // The models go first (theModelList becomes null), then the view.
    m_workbench.reset();
    delete m_glArea;
    m_glArea = nullptr;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_leaveConfirmed) {
        const QMessageBox::StandardButton answer =
            QMessageBox::warning(this, tr("Plexo"), tr("\nDo you want to leave?\n"),
                                 QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::NoButton);
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    m_leaveConfirmed = false;
    if (isCommandRunning()) {
        // The command stops at its next poll; the window closes after it.
        m_runner->requestCancel();
        m_closeWhenIdle = true;
        event->ignore();
        return;
    }
    saveSettings();
    event->accept();
}

void MainWindow::setModelControlsEnabled(bool enabled)
{
    // While a command runs they stay disabled; they follow `enabled` after.
    m_modelControlsWanted = enabled;
    const bool usable = enabled && !isCommandRunning() && m_panel->isEnabled();
    menuEdit->setEnabled(usable);
    menuRender->setEnabled(usable);
    menuView->setEnabled(usable);
    ToolBar_Render->setEnabled(usable);
}

void MainWindow::updateModelInfo()
{
    updateTitle();
    syncRenderActions();
    refreshModelList();
}

void MainWindow::updateTitle()
{
    CModelList& list = m_workbench->m_modelList;
    if (!list.HasCurrentModel())
        return;
    const QString fileName = QFileInfo(QFile::decodeName(list.GetCurrentModel()->GetFilePath())).fileName();
    setWindowTitle(tr("%1 - %2[*]").arg(tr("Plexo v1.0"), fileName));

    setModelControlsEnabled(true);
    act_edit_sel_vrt->setChecked(true);
    act_edit_sel_rect->setChecked(true);

    // Faces, single picks, surface modes and face overlays need triangles.
    const int type = list.GetCurrentModel()->GetModelType();
    if (type == kModelTriMesh || type == kModelPtCloud) {
        const bool mesh = type == kModelTriMesh;
        for (QAction* action : {act_edit_sel_face, act_edit_sel_single, act_render_wireframe, act_render_flines,
                                act_render_flat, act_render_smooth, act_render_fnormal, act_render_sel_face})
            action->setEnabled(mesh);
    }
}

QAction* MainWindow::renderModeAction(int mode) const
{
    switch (mode) {
    case kRenderPoints: return act_render_points;
    case kRenderWireframe: return act_render_wireframe;
    case kRenderHiddenLines: return act_render_hlines;
    case kRenderFlatLines: return act_render_flines;
    case kRenderFlat: return act_render_flat;
    case kRenderSmooth: return act_render_smooth;
    default: return nullptr;
    }
}

void MainWindow::checkOnlyRenderMode(QAction* action)
{
    for (int mode = kRenderPoints; mode <= kRenderSmooth; ++mode)
        renderModeAction(mode)->setChecked(false);
    if (action)
        action->setChecked(true);
}

void MainWindow::syncRenderActions()
{
    checkOnlyRenderMode(renderModeAction(m_glArea->renderMode()));

    QAction* const flagActions[] = {act_render_vnormal,    act_render_fnormal,  act_render_bbox,
                                    act_render_bbox_corner, act_render_coordinate, act_render_sel_vertex,
                                    act_render_sel_face};
    static_assert(kShowVertexNormals == 0 && kShowSelectedFaces == 6, "flag actions follow the switch order");
    for (int flag = 0; flag < 7; ++flag)
        flagActions[flag]->setChecked(m_glArea->displayFlag(flag));

    const bool lightOn = m_glArea->isLightOn();
    act_render_light_switch->setChecked(lightOn);
    m_glArea->setLight(lightOn);
}
