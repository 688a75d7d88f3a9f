#pragma once
// MainWindow: the workbench's Qt main window. It builds its menus, tool bars,
// status bar and the Co-Segmentation dock in code, owns the Workbench (the
// model list and the co-segmentation state) and the GLArea view, and turns
// actions into workbench commands: each slot reads its dialogs and widgets
// into plain values and calls a workbench function; the console output comes
// from the workbench and the engine.
//
// Slots that ask for files are split in two: the slot shows the dialog, and a
// public method does the work with the chosen files (also used by main() for
// the files named on the command line, and by the tests).

#include "app/AppSettings.h"
#include "view/ColorLegend.h"
#include "workbench/Workbench.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class CGeoModel;
class CoSegPanel;
class CommandRunner;
class GLArea;
class MessagesDock;
class ModelListDock;
class QAction;
class QCloseEvent;
class QDockWidget;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolBar;
struct CommandMessage;
struct OpenFilesOutcome;
struct SegCommandResult;
struct SegViewHooks;
struct ValueLegend;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~MainWindow() override;

    GLArea* glArea() const { return m_glArea; }
    Workbench& workbench() const { return *m_workbench; }
    // The "Co-Segmentation" dock's widgets.
    CoSegPanel* panel() const { return m_panel; }

    // The file commands without their dialogs.
    void openTriMeshFiles(const QStringList& files);
    void openPtCloudFiles(const QStringList& files);
    void saveModelTo(const QString& fileName);

    // The panel's "Save Model in OBJ" option.
    bool saveModelInObj() const;

    // The segmentation commands that ask for files, without their dialogs
    // (the panel's options are read as the buttons would read them). The
    // single-model ones do nothing without a valid current mesh; an empty
    // name or list does nothing.
    void loadPatchFile(const QString& fileName);
    void loadPatchSegFile(const QString& fileName);
    void saveTriSegTo(const QString& fileName);
    void loadModelsWithPatch(const QStringList& files);
    void loadModelsWithPatchSeg(const QStringList& files);
    void loadTriSegFiles(const QStringList& files);
    void changePtchIdxFiles(const QStringList& files);
    void changeSegIdxFiles(const QStringList& files);
    // "Load SmpPts" without its dialog (the count box is still shown).
    void loadSmpPtsFiles(const QStringList& files);
    // The "Features" group's loaders without their dialogs.
    void loadTriFeatureFile(const QString& fileName);
    void loadVrtFeatureFile(const QString& fileName);

    // Feature alignment's Load and Save without their dialogs: value files
    // into the workspace, aligned lists to "<prefix>_<i>.txt". An empty list
    // or name does nothing.
    void loadFeatureDataFiles(const QStringList& files);
    void saveAlignedDataTo(const QString& prefix);

    // File > Save View As without its dialog: the view as PNG (".png" added
    // to a name without suffix). False, with a console line, when the file
    // could not be written or would replace a loaded model's file.
    bool saveViewTo(const QString& fileName);
    // File > Open Recent's entry `index` (0 = most recent).
    void openRecentFile(int index);
    // View > Reset Panel Options: every panel option back to its default.
    void resetPanelOptions();
    // Writes the window layout and the panel options to the settings (as
    // closing the window does).
    void saveSettings();
    // True when the settings held the layout of a window that was not
    // maximised when it closed (main() then does not maximise it).
    bool restoredUnmaximized() const { return m_restoredUnmaximized; }

    // The window's own docks and status bar parts.
    MessagesDock* messagesDock() const { return m_messagesDock; }
    ModelListDock* modelListDock() const { return m_modelDock; }
    CommandRunner* commandRunner() const { return m_runner; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    // The summary the status bar keeps after the last command.
    QString commandSummary() const;
    // True while a command runs on its thread.
    bool isCommandRunning() const;

    // Title, enabled menus and mesh-only actions for the current model, then
    // its render check marks and lighting. Commands that load or switch
    // models call it afterwards.
    void updateModelInfo();
    void updateTitle();
    void syncRenderActions();

public slots:
    void file_open_tri_meshs();
    void file_save_model();
    void file_open_ptclouds();
    void file_clear_all_models();

    void edit_select_object();
    void edit_clear_selection();
    void edit_sel_vertex();
    void edit_sel_face();
    void edit_sel_singly();
    void edit_sel_by_rectangle();
    void edit_sel_by_circle();

    void render_mode_points();
    void render_mode_wireframe();
    void render_mode_hiddenline();
    void render_mode_flatline();
    void render_mode_flat();
    void render_mode_smooth();
    void render_light_switch();
    void render_vertex_normal();
    void render_face_normal();
    void render_bbox();
    void render_bbox_corner();
    void render_coordinate();
    void render_selected_vertex();
    void render_selected_face();

    void view_navigate_backward();
    void view_navigate_forward();
    void view_rotate();
    void view_reset_camera();
    void view_set_bkg_color();
    void view_toolbar_file();
    void view_toolbar_render();
    void view_coseg_view();

    void help_about_plexo();

    // The panel's commands (MainWindowSegSlots.cpp, MainWindowSegBatchSlots.cpp).
    void overseg_compute();
    void coseg_loadPatch();
    void coseg_loadPatchSeg();
    void coseg_savePatchSeg();
    void coseg_saveTriSeg();
    void coseg_loadModelWithPatch();
    void coseg_loadModelWithPatchSeg();
    void coseg_loadTriSeg();
    void coseg_saveTriSegAuto();
    void coseg_saveSegGraphAuto();
    void coseg_saveLearningLabel();
    void coseg_saveModelNames();
    void coseg_changePtchIdx();
    void coseg_changeSegIdx();

    // The "Feature Align." group (MainWindowAlignSlots.cpp).
    void dalign_loadData();
    void dalign_alignData();
    void dalign_saveData();

    // Result mapping and the exports (MainWindowExportSlots.cpp).
    void overseg_map();
    void coseg_render_saveFiles();
    void cvt_load_smp_pts();
    void cvt_save_file_for_cvt();

    // Boundary refinement (MainWindowRefineSlots.cpp).
    void coseg_refine_boundary();
    void coseg_cosegment();

    // Axis and orientation changes (MainWindowLocalShapeSlots.cpp).
    void coseg_changeAxis();
    void coseg_changeOrient();

    // The "Features" tab (MainWindowFeatureSlots.cpp).
    void coseg_calcStdFeature();
    void coseg_calcPtchFeature();
    void coseg_autoCalcFeature();
    void coseg_loadTriFeature();
    void coseg_loadVrtFeature();

    // File > Save View As, File > Open Recent, View > Reset Panel Options
    // (MainWindowDesktop.cpp).
    void file_save_view_as();
    void view_reset_panel_options();

    // "Computed here" and "Evaluation" (MainWindowComputedSlots.cpp).
    void coseg_computeFeatures();
    void coseg_chooseTruthFolder();
    void coseg_evaluate();

protected:
    // Asks "Do you want to leave?" and closes only on Yes (then the layout
    // and options are saved). While a command runs, Yes cancels it first and
    // the window closes once it has stopped.
    void closeEvent(QCloseEvent* event) override;
    // Files dropped on the window open as Open Tri-Mesh opens them.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Form building (MainWindowActions.cpp, MainWindowPanel.cpp).
    void createActions();
    void createMenus();
    void createToolBars();
    void connectActions();
    void createCoSegPanel();
    void connectPanel();
    // The "Features" tab's widgets in the states of the default options
    // (MainWindowFeatureSlots.cpp).
    void initFeatureWidgets();

    // Segmentation commands: the view hooks a command calls while it runs
    // (refresh the window, repaint; both on the GUI thread while the command
    // waits), and the refresh after it returned.
    SegViewHooks segViewHooks();
    void afterSegCommand(const SegCommandResult& result);

    // Runs a command on its thread (MainWindowCommands.cpp): locks the
    // controls that would change models, freezes the view's picture of the
    // models, shows the progress bar with Cancel, and afterwards unlocks,
    // refreshes the model list and keeps the summary in the status bar
    // (raising the Messages dock when the command ended with an error).
    // `work` returns the command's result.
    CommandResult runCommand(const QString& title, const std::function<CommandResult()>& work);
    void setCommandControlsLocked(bool locked);
    void showProgress();
    void updateProgress();
    void showSummary(const QString& title, const CommandResult& result, const QStringList& files, int errorMark);

    // Runs an open command (`open` gets the per-file refresh) as a command:
    // each loaded model is drawn at once and goes into Open Recent.
    void openModelFiles(const QString& title, AppSettings::OpenKind kind,
                        const std::function<OpenFilesOutcome(const std::function<void(bool)>&)>& open);

    // The parts of the window beside the form (MainWindowDesktop.cpp).
    void createDocks();
    void createStatusParts();
    void createDesktopActions();
    void rebuildRecentMenu();
    void addRecentFiles(const QStringList& files, AppSettings::OpenKind kind);
    void restoreSettings();
    void refreshModelList();
    void navigateToModel(int index);
    // The colour key of the current model's value display, if it has one.
    void rememberLegend(const ValueLegend& legend);
    void updateLegend();
    void saveMessagesAs();
    // The message box a command asked for (none for Kind::None).
    void showCommandMessage(const CommandMessage& message);

    // Menus, tool bar and actions that need a model to make sense.
    void setModelControlsEnabled(bool enabled);
    void checkOnlyRenderMode(QAction* action);
    void applyRenderMode(QAction* action, int mode);
    QAction* renderModeAction(int mode) const;

    std::unique_ptr<Workbench> m_workbench;
    GLArea* m_glArea = nullptr;
    CoSegPanel* m_panel = nullptr;
    MessagesDock* m_messagesDock = nullptr;
    ModelListDock* m_modelDock = nullptr;
    CommandRunner* m_runner = nullptr;
    QWidget* m_progressPanel = nullptr;
    QLabel* m_progressLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QLabel* m_summaryLabel = nullptr;
    // Whether the model menus would be enabled were no command running.
    bool m_modelControlsWanted = false;
    // The window closes once the running command has stopped.
    bool m_closeWhenIdle = false;
    bool m_leaveConfirmed = false;
    bool m_restoredUnmaximized = false;
    // The panel's options as the program sets them (View > Reset Panel Options).
    AppSettings::WidgetStates m_panelDefaults;
    std::map<const CGeoModel*, ColorLegendInfo> m_legends;

public:
    // The form's objects, named as their object names.
    QAction* act_file_open_trimesh = nullptr;
    QAction* act_file_save_model = nullptr;
    QAction* act_file_open_ptcloud = nullptr;
    QAction* act_file_clear_all_models = nullptr;
    QAction* act_file_exit = nullptr;
    QAction* act_edit_select = nullptr;
    QAction* act_edit_clear_selection = nullptr;
    QAction* act_edit_sel_vrt = nullptr;
    QAction* act_edit_sel_face = nullptr;
    QAction* act_edit_sel_single = nullptr;
    QAction* act_edit_sel_rect = nullptr;
    QAction* act_edit_sel_circle = nullptr;
    QAction* act_render_points = nullptr;
    QAction* act_render_wireframe = nullptr;
    QAction* act_render_hlines = nullptr;
    QAction* act_render_flines = nullptr;
    QAction* act_render_flat = nullptr;
    QAction* act_render_smooth = nullptr;
    QAction* act_render_light_switch = nullptr;
    QAction* act_render_vnormal = nullptr;
    QAction* act_render_fnormal = nullptr;
    QAction* act_render_bbox = nullptr;
    QAction* act_render_bbox_corner = nullptr;
    QAction* act_render_coordinate = nullptr;
    QAction* act_render_sel_vertex = nullptr;
    QAction* act_render_sel_face = nullptr;
    QAction* act_view_backward = nullptr;
    QAction* act_view_forward = nullptr;
    QAction* act_view_rotate = nullptr;
    QAction* act_view_resetcamera = nullptr;
    QAction* act_view_bkgcolor = nullptr;
    QAction* act_view_toolbar_file = nullptr;
    QAction* act_view_toolbar_render = nullptr;
    QAction* act_view_coseg_view = nullptr;
    QAction* act_view_option = nullptr;
    QAction* act_help_about_plexo = nullptr;
    QAction* act_help_about_qt = nullptr;
    // Beside the form's actions.
    QAction* act_file_save_view = nullptr;
    QAction* act_view_reset_panel_options = nullptr;
    QMenu* menuRecent = nullptr;

    QMenu* menuFile = nullptr;
    QMenu* menuEdit = nullptr;
    QMenu* menuSelect_Opion = nullptr;
    QMenu* menuRender = nullptr;
    QMenu* menuRender_Mode = nullptr;
    QMenu* menuRender_Lighting = nullptr;
    QMenu* menuView = nullptr;
    QMenu* menuToolbars = nullptr;
    QMenu* menuHelp = nullptr;

    QToolBar* ToolBar_File = nullptr;
    QToolBar* ToolBar_Render = nullptr;
    QDockWidget* dWidget_CoSeg = nullptr;
};
