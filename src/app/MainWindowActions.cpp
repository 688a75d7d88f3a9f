// MainWindow's actions, menus and tool bars, built from tables, and the
// connection of each action to its slot.
#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <vector>

namespace {

// Prefixes a bare icon file name with the resource folder the icons are bundled under.
QString IconPath(const char* file)
{
    return QStringLiteral(":/mainwindow/Resources/Icons/") + QLatin1String(file);
}

// One action's settings. createActions stores the new action through `member`, a pointer to a
// MainWindow field, so later code reads it by its field name. A null text field leaves that
// property unset.
struct ActionRow {
    QAction* MainWindow::*member;
    const char* objectName;
    const char* text;
    const char* toolTip;   // null: Qt's default (the text)
    const char* shortcut;  // null: none
    const char* icon;      // null: none
    bool checkable;
};

// Every action of the window, in the order of the menus.
const ActionRow kActions[] = {
    {&MainWindow::act_file_open_trimesh, "act_file_open_trimesh", "Open Tri-Mesh", nullptr, "Ctrl+O", "file_open.png", false},
    {&MainWindow::act_file_save_model, "act_file_save_model", "Save Model", "Save Model", "Ctrl+S", "file_save.png", false},
    {&MainWindow::act_file_open_ptcloud, "act_file_open_ptcloud", "Open PtCloud", nullptr, "Ctrl+Shift+O", "file_open.png", false},
    {&MainWindow::act_file_clear_all_models, "act_file_clear_all_models", "Clear All Models", nullptr, nullptr, "file_clear_all_models.png", false},
    {&MainWindow::act_file_exit, "act_file_exit", "Exit", "Exit", "Ctrl+X", "file_exit.png", false},
    {&MainWindow::act_edit_select, "act_edit_select", "Select Objects", "Select Objects", nullptr, "edit_sel_object.png", true},
    {&MainWindow::act_edit_clear_selection, "act_edit_clear_selection", "Clear Selection", nullptr, nullptr, "edit_sel_clean.png", false},
    {&MainWindow::act_edit_sel_vrt, "act_edit_sel_vrt", "Vertexes", "Select Vertexes", nullptr, "edit_sel_vert.png", true},
    {&MainWindow::act_edit_sel_face, "act_edit_sel_face", "Faces", "Select Faces", nullptr, "edit_sel_face.png", true},
    {&MainWindow::act_edit_sel_single, "act_edit_sel_single", "Singly", "Select Singly", nullptr, nullptr, true},
    {&MainWindow::act_edit_sel_rect, "act_edit_sel_rect", "by Rectangle", "Select by Rectangle", nullptr, nullptr, true},
    {&MainWindow::act_edit_sel_circle, "act_edit_sel_circle", "by Circle", "Select by Circle", nullptr, nullptr, true},
    {&MainWindow::act_render_points, "act_render_points", "Points", "Draw Model by Points", nullptr, "rendermode_points.png", true},
    {&MainWindow::act_render_wireframe, "act_render_wireframe", "Wireframe", "Draw Model by Wireframe", nullptr, "rendermode_wire.png", true},
    {&MainWindow::act_render_hlines, "act_render_hlines", "Hidden Lines", "Draw Model by Hidden Lines", nullptr, "rendermode_hline.png", true},
    {&MainWindow::act_render_flines, "act_render_flines", "Flat Lines", "Draw Model by Flat Lines", nullptr, "rendermode_fline.png", true},
    {&MainWindow::act_render_flat, "act_render_flat", "Flat Solid", "Draw Model by Flat Solid", nullptr, "rendermode_flat.png", true},
    {&MainWindow::act_render_smooth, "act_render_smooth", "Smooth Solid", "Draw Model by Smooth Solid", nullptr, "rendermode_smooth.png", true},
    {&MainWindow::act_render_light_switch, "act_render_light_switch", "Light On/Off", nullptr, nullptr, nullptr, true},
    {&MainWindow::act_render_vnormal, "act_render_vnormal", "Show Vertex Normals", nullptr, nullptr, nullptr, true},
    {&MainWindow::act_render_fnormal, "act_render_fnormal", "Show Face Normals", nullptr, nullptr, nullptr, true},
    {&MainWindow::act_render_bbox, "act_render_bbox", "Show Bounding Box", "Show Bounding Box", nullptr, "render_bbox.png", true},
    {&MainWindow::act_render_bbox_corner, "act_render_bbox_corner", "Show Box Corner", "Show Box Corner", nullptr, nullptr, true},
    {&MainWindow::act_render_coordinate, "act_render_coordinate", "Show Coordinate Axis", "Show Coordinate Axis", nullptr, nullptr, true},
    {&MainWindow::act_render_sel_vertex, "act_render_sel_vertex", "Show Selected Vertex", nullptr, nullptr, nullptr, true},
    {&MainWindow::act_render_sel_face, "act_render_sel_face", "Show Selected Face", nullptr, nullptr, nullptr, true},
    {&MainWindow::act_view_backward, "act_view_backward", "Navigate Backward", "Navigate Backward", "PgUp", "view_backward.png", false},
    {&MainWindow::act_view_forward, "act_view_forward", "Navigate Forward", "Navigate Forward", "PgDown", "view_forward.png", false},
    {&MainWindow::act_view_rotate, "act_view_rotate", "Rotate Scene", "Rotate Scene", nullptr, nullptr, true},
    {&MainWindow::act_view_resetcamera, "act_view_resetcamera", "Reset Camera", "Reset Camera", nullptr, "camera.png", false},
    {&MainWindow::act_view_bkgcolor, "act_view_bkgcolor", "Set Background Color", "Set Background Color", nullptr, "view_set_bkg_col.png", false},
    {&MainWindow::act_view_toolbar_file, "act_view_toolbar_file", "File", nullptr, nullptr, nullptr, false},
    {&MainWindow::act_view_toolbar_render, "act_view_toolbar_render", "Render", nullptr, nullptr, nullptr, false},
    {&MainWindow::act_view_coseg_view, "act_view_coseg_view", "Co-Segmentation View", nullptr, nullptr, nullptr, false},
    {&MainWindow::act_view_option, "act_view_option", "Options", nullptr, nullptr, "view_options.png", false},
    {&MainWindow::act_help_about_plexo, "act_help_about_plexo", "About Plexo", "About Plexo", nullptr, "Plexo.png", false},
    {&MainWindow::act_help_about_qt, "act_help_about_qt", "About Qt", nullptr, nullptr, "qt_logo.png", false},
};

// A menu entry: an action, a separator, or a submenu.
struct MenuEntry {
    // Only `action` is read for Action entries and only `submenu` for Submenu entries; Separator
    // uses neither.
    enum Kind { Action, Separator, Submenu } kind;
    QAction* MainWindow::*action = nullptr;
    // Indexes the vector Menus() returns; the unnamed enum below names these indices.
    int submenu = -1;  // index into kMenus
};

// Short builders keep the menu table readable, one entry per call.
MenuEntry A(QAction* MainWindow::*action) { return {MenuEntry::Action, action, -1}; }
MenuEntry Sep() { return {MenuEntry::Separator, nullptr, -1}; }
MenuEntry Sub(int index) { return {MenuEntry::Submenu, nullptr, index}; }

// A top-level menu is parented to the menu bar and added to it. Any other menu is parented to the
// window and only appears where a Sub entry in another row places it.
struct MenuRow {
    QMenu* MainWindow::*member;
    const char* objectName;
    const char* title;
    bool topLevel;
    std::vector<MenuEntry> entries;
};

// Submenus come before the menus that hold them, so they exist when needed.
enum { kSelectOptions, kRenderMode, kLighting, kToolbars };
// Built once, on the first call, as a function-local static. The enum values kSelectOptions
// through kToolbars must equal the positions of the first four rows, because Sub(index) looks the
// menu up by position. Moving a row would attach a different submenu.
const std::vector<MenuRow>& Menus()
{
    using W = MainWindow;
    static const std::vector<MenuRow> menus = {
        {&W::menuSelect_Opion, "menuSelect_Opion", "Select Opions", false,
         {A(&W::act_edit_sel_vrt), A(&W::act_edit_sel_face), Sep(), A(&W::act_edit_sel_single),
          A(&W::act_edit_sel_rect), A(&W::act_edit_sel_circle)}},
        {&W::menuRender_Mode, "menuRender_Mode", "Render Mode", false,
         {A(&W::act_render_points), A(&W::act_render_wireframe), A(&W::act_render_hlines),
          A(&W::act_render_flines), A(&W::act_render_flat), A(&W::act_render_smooth)}},
        {&W::menuRender_Lighting, "menuRender_Lighting", "Lighting", false,
         {A(&W::act_render_light_switch)}},
        {&W::menuToolbars, "menuToolbars", "Toolbars", false,
         {A(&W::act_view_toolbar_file), A(&W::act_view_toolbar_render)}},
        {&W::menuFile, "menuFile", "File", true,
         {A(&W::act_file_open_trimesh), A(&W::act_file_save_model), Sep(), A(&W::act_file_open_ptcloud), Sep(),
          A(&W::act_file_clear_all_models), Sep(), A(&W::act_file_exit)}},
        {&W::menuEdit, "menuEdit", "Edit", true,
         {A(&W::act_edit_select), A(&W::act_edit_clear_selection), Sub(kSelectOptions), Sep()}},
        {&W::menuRender, "menuRender", "Render", true,
         {Sub(kRenderMode), Sub(kLighting), Sep(), A(&W::act_render_vnormal), A(&W::act_render_fnormal),
          A(&W::act_render_bbox), A(&W::act_render_bbox_corner), A(&W::act_render_coordinate), Sep(),
          A(&W::act_render_sel_vertex), A(&W::act_render_sel_face)}},
        {&W::menuView, "menuView", "View", true,
         {A(&W::act_view_backward), A(&W::act_view_forward), Sep(), A(&W::act_view_rotate),
          A(&W::act_view_resetcamera), Sep(), A(&W::act_view_bkgcolor), Sub(kToolbars),
          A(&W::act_view_coseg_view), Sep(), A(&W::act_view_option)}},
        {&W::menuHelp, "menuHelp", "Help", true,
         {A(&W::act_help_about_plexo), A(&W::act_help_about_qt)}},
    };
    return menus;
}

struct Connection {
    QAction* MainWindow::*action;
    void (MainWindow::*slot)();
};

// Pairs an action field with a parameterless slot. act_file_exit and act_help_about_qt are absent
// because connectActions wires them to QWidget::close and QApplication::aboutQt.
const Connection kConnections[] = {
    {&MainWindow::act_file_open_trimesh, &MainWindow::file_open_tri_meshs},
    {&MainWindow::act_file_save_model, &MainWindow::file_save_model},
    {&MainWindow::act_file_open_ptcloud, &MainWindow::file_open_ptclouds},
    {&MainWindow::act_file_clear_all_models, &MainWindow::file_clear_all_models},
    {&MainWindow::act_edit_select, &MainWindow::edit_select_object},
    {&MainWindow::act_edit_clear_selection, &MainWindow::edit_clear_selection},
    {&MainWindow::act_edit_sel_vrt, &MainWindow::edit_sel_vertex},
    {&MainWindow::act_edit_sel_face, &MainWindow::edit_sel_face},
    {&MainWindow::act_edit_sel_single, &MainWindow::edit_sel_singly},
    {&MainWindow::act_edit_sel_rect, &MainWindow::edit_sel_by_rectangle},
    {&MainWindow::act_edit_sel_circle, &MainWindow::edit_sel_by_circle},
    {&MainWindow::act_render_points, &MainWindow::render_mode_points},
    {&MainWindow::act_render_wireframe, &MainWindow::render_mode_wireframe},
    {&MainWindow::act_render_hlines, &MainWindow::render_mode_hiddenline},
    {&MainWindow::act_render_flines, &MainWindow::render_mode_flatline},
    {&MainWindow::act_render_flat, &MainWindow::render_mode_flat},
    {&MainWindow::act_render_smooth, &MainWindow::render_mode_smooth},
    {&MainWindow::act_render_light_switch, &MainWindow::render_light_switch},
    {&MainWindow::act_render_vnormal, &MainWindow::render_vertex_normal},
    {&MainWindow::act_render_fnormal, &MainWindow::render_face_normal},
    {&MainWindow::act_render_bbox, &MainWindow::render_bbox},
    {&MainWindow::act_render_bbox_corner, &MainWindow::render_bbox_corner},
    {&MainWindow::act_render_coordinate, &MainWindow::render_coordinate},
    {&MainWindow::act_render_sel_vertex, &MainWindow::render_selected_vertex},
    {&MainWindow::act_render_sel_face, &MainWindow::render_selected_face},
    {&MainWindow::act_view_backward, &MainWindow::view_navigate_backward},
    {&MainWindow::act_view_forward, &MainWindow::view_navigate_forward},
    {&MainWindow::act_view_rotate, &MainWindow::view_rotate},
    {&MainWindow::act_view_resetcamera, &MainWindow::view_reset_camera},
    {&MainWindow::act_view_bkgcolor, &MainWindow::view_set_bkg_color},
    {&MainWindow::act_view_toolbar_file, &MainWindow::view_toolbar_file},
    {&MainWindow::act_view_toolbar_render, &MainWindow::view_toolbar_render},
    {&MainWindow::act_view_coseg_view, &MainWindow::view_coseg_view},
    {&MainWindow::act_help_about_plexo, &MainWindow::help_about_plexo},
};

}  // namespace

// Must run before createMenus, createToolBars and connectActions. They read the action fields this
// fills, which stay null until then.
void MainWindow::createActions()
{
    for (const ActionRow& row : kActions) {
        // Parented to the window, so Qt deletes each action with it.
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(row.objectName));
        // Text and tool tip go through tr() so a loaded translation applies.
        action->setText(tr(row.text));
        if (row.toolTip)
            action->setToolTip(tr(row.toolTip));
        if (row.shortcut)
            action->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
        if (row.icon)
            action->setIcon(QIcon(IconPath(row.icon)));
        // Set for every row, so a false entry leaves the action plainly clickable.
        action->setCheckable(row.checkable);
        // Example: the first row makes act_file_open_trimesh point at this new action.
        this->*row.member = action;
    }
    // The light action shows a bulb that is off or on with its check mark.
    QIcon light;
    // For a checkable action Qt shows the On image while it is checked. The bulb therefore follows
    // the check mark that syncRenderActions sets from the view's light state.
    light.addFile(IconPath("rendermode_lightoff.png"), QSize(), QIcon::Normal, QIcon::Off);
    light.addFile(IconPath("rendermode_lighton.png"), QSize(), QIcon::Normal, QIcon::On);
    act_render_light_switch->setIcon(light);
    // Hidden-line drawing is not offered.
    act_render_hlines->setVisible(false);
}

// Works in two passes. The first creates and stores every menu, and the second fills the entries.
// A Sub entry can then refer to any row, whatever its position.
void MainWindow::createMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    const std::vector<MenuRow>& menus = Menus();
    for (const MenuRow& row : menus) {
        // The cast picks the QWidget* constructor argument for both branches of the conditional.
        auto* menu = new QMenu(row.topLevel ? static_cast<QWidget*>(bar) : this);
        menu->setObjectName(QLatin1String(row.objectName));
        menu->setTitle(tr(row.title));
        this->*row.member = menu;
    }
    for (const MenuRow& row : menus) {
        QMenu* menu = this->*row.member;
        for (const MenuEntry& entry : row.entries) {
            switch (entry.kind) {
            case MenuEntry::Action:
                // Reads the action field, so createActions must already have filled it.
                menu->addAction(this->*entry.action);
                break;
            case MenuEntry::Separator:
                menu->addSeparator();
                break;
            case MenuEntry::Submenu:
                // Looks the submenu up by its table index and adds the QMenu object created in the
                // first pass.
                menu->addMenu(this->*menus[entry.submenu].member);
                break;
            }
        }
        // Top-level menus reach the bar in table order: File, Edit, Render, View, Help.
        if (row.topLevel)
            bar->addMenu(menu);
    }
}

// Both tool bars hold actions already placed in menus, so one click and one menu entry share the
// checked and enabled state.
void MainWindow::createToolBars()
{
    ToolBar_File = new QToolBar(this);
    ToolBar_File->setObjectName(QStringLiteral("ToolBar_File"));
    ToolBar_File->setWindowTitle(tr("File"));
    // 32-pixel icons for the left-hand tool bars.
    ToolBar_File->setIconSize(QSize(32, 32));
    ToolBar_File->addAction(act_file_open_trimesh);
    ToolBar_File->addAction(act_file_save_model);
    ToolBar_File->addAction(act_file_clear_all_models);
    addToolBar(Qt::LeftToolBarArea, ToolBar_File);

    ToolBar_Render = new QToolBar(this);
    ToolBar_Render->setObjectName(QStringLiteral("ToolBar_Render"));
    ToolBar_Render->setWindowTitle(tr("Render"));
    ToolBar_Render->setIconSize(QSize(32, 32));
    // act_render_hlines is added too, but createActions made it invisible, so its button stays
    // hidden.
    for (QAction* action : {act_render_points, act_render_wireframe, act_render_hlines, act_render_flines,
                            act_render_flat, act_render_smooth, act_render_light_switch, act_view_resetcamera})
        ToolBar_Render->addAction(action);
    addToolBar(Qt::LeftToolBarArea, ToolBar_Render);
}

void MainWindow::connectActions()
{
    // Each table row connects through its slot pointer. The action fields must be filled first, or
    // connect gets a null sender.
    for (const Connection& c : kConnections)
        connect(this->*c.action, &QAction::triggered, this, c.slot);
    // Exit goes through close(), so closeEvent asks the same leave question as the title bar's
    // close button, and cancels a running command first.
    connect(act_file_exit, &QAction::triggered, this, &QWidget::close);
    // About Qt shows Qt's own dialog through the application object rather than a window slot.
    connect(act_help_about_qt, &QAction::triggered, qApp, &QApplication::aboutQt);
    // act_view_option ("Options") does nothing.
}
