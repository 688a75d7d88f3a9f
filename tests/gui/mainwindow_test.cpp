// The main window in a real window: title, enabled menus, navigation through
// the model list, the open commands' suffix rule, Clear All Models, render
// check marks per model, the Edit options, saving, the leave question, and
// the form's actions and tool bars.
#include "app/CoSegPanel.h"
#include "app/MainWindow.h"
#include "gui/support/GuiTestSupport.h"
#include "view/GLArea.h"
#include "workbench/Workbench.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <memory>

using namespace guitest;

// Qt Test fixture. Before each test slot, init() builds a fresh temporary directory and a shown
// main window, and cleanup() destroys both, so no model, file or dialog state carries from one
// slot to the next.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // The window under test. It is reset in cleanup() before the directory, so it is torn down
    // while the files it loaded still exist.
    std::unique_ptr<MainWindow> m_window;
    // Holds every file a test writes. A new directory is made for each slot and removed when the
    // pointer is reset.
    std::unique_ptr<QTemporaryDir> m_dir;

    // The workbench's own model list, read directly so tests can check counts, the current index
    // and per-model render state apart from the widgets.
    CModelList& list() { return m_window->workbench().m_modelList; }
    QString dir() const { return m_dir->path(); }
    // Looks a child up by object name anywhere under the window. Callers dereference the result
    // without a check, so every name passed here must exist in the form.
    QAction* action(const char* name) { return m_window->findChild<QAction*>(QLatin1String(name)); }
    QMenu* menu(const char* name) { return m_window->findChild<QMenu*>(QLatin1String(name)); }
    QToolBar* toolBar(const char* name) { return m_window->findChild<QToolBar*>(QLatin1String(name)); }
    // The three models a.off, b.off, c.off loaded in one command.
    void openThreeModels()
    {
        // All three files go through one openTriMeshFiles call. The last one, c.off at index 2,
        // ends up current, as navigationStepsThroughTheList checks.
        m_window->openTriMeshFiles({writeTetrahedronOff(dir(), "a.off"), writeCubeOff(dir(), "b.off"),
                                    writeTetrahedronOff(dir(), "c.off")});
    }
    // Types names into a file dialog's name field, as a user would
    // (selectFile() leaves the field alone while it has focus).
    static void typeFileNames(QFileDialog* files, const QString& names)
    {
        // fileNameEdit is the name field of Qt's widget-based file dialog. A failed QVERIFY here
        // returns only from this helper, not from the calling test.
        auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        // Setting the text stands in for typing. Several names can be given quoted and separated
        // by spaces, as the open dialog test does with "a.off" and "b.off".
        edit->setText(names);
    }
    // Whether the model controls (and only they) are enabled as `enabled`.
    void verifyModelControlsEnabled(bool enabled)
    {
        // Both the menu and its menu-bar action are compared, because either one can be disabled
        // while the other stays enabled.
        for (const char* name : {"menuEdit", "menuRender", "menuView"}) {
            QVERIFY2(menu(name)->isEnabled() == enabled, name);
            QVERIFY2(menu(name)->menuAction()->isEnabled() == enabled, name);
        }
        QCOMPARE(toolBar("ToolBar_Render")->isEnabled(), enabled);
        // File, Help and the File tool bar stay enabled in both states, which is the "only they"
        // half of the check.
        QVERIFY(menu("menuFile")->menuAction()->isEnabled());
        QVERIFY(menu("menuHelp")->menuAction()->isEnabled());
        QVERIFY(toolBar("ToolBar_File")->isEnabled());
    }

private slots:
    // Runs once before all slots, unlike init(), which runs before each one.
    void initTestCase()
    {
        // The leave test closes a window; later tests still run event loops.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    // The directory is checked as valid before the window is shown, so no later helper writes into
    // a path that does not exist.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_window = showMainWindow();
    }
    void cleanup()
    {
        // Destroying the window must also clear the global theModelList, which points at this
        // window's list while the window lives (see windowStartsEmptyWithItsForm).
        m_window.reset();
        m_dir.reset();
        QVERIFY(theModelList == nullptr);
    }

    void windowStartsEmptyWithItsForm()
    {
        // Object name, title, minimum and initial sizes, and icon all come from the window's form.
        // The initial height is larger than the minimum.
        QCOMPARE(m_window->objectName(), QStringLiteral("mainwindowClass"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Plexo v1.0"));
        QCOMPARE(m_window->minimumSize(), QSize(900, 600));
        QCOMPARE(m_window->size(), QSize(900, 792));
        QVERIFY(!m_window->windowIcon().isNull());
        // The GL view is the central widget, compared by pointer.
        QCOMPARE(m_window->centralWidget(), static_cast<QWidget*>(m_window->glArea()));
        // While the window exists, the global model list pointer refers to this workbench's list.
        QVERIFY(theModelList == &list());
        QCOMPARE(list().GetModelNum(), 0);
        verifyModelControlsEnabled(false);

        // The Co-Segmentation dock starts in the right area and may be moved only to the left or
        // right.
        auto* dock = m_window->findChild<QDockWidget*>("dWidget_CoSeg");
        QVERIFY(dock);
        QCOMPARE(dock->windowTitle(), QStringLiteral("Co-Segmentation"));
        QCOMPARE(m_window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
        QCOMPARE(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        // Saving in OBJ is off by default. saveModelInObjWritesBesideTheInput turns it on through
        // the panel check box.
        QVERIFY(!m_window->saveModelInObj());
    }

    void menusAndToolBarsFollowTheTables()
    {
        // Menu-bar entries in their order, compared by their visible text.
        QStringList titles;
        for (QAction* a : m_window->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, QStringList({"File", "Edit", "Render", "View", "Help"}));

        QStringList fileEntries;
        // Separators are recorded as "-" so that their positions between the named actions are
        // compared too.
        for (QAction* a : menu("menuFile")->actions())
            fileEntries << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        // The form's entries in their order, with Open Recent and Save View
        // As beside them.
        QCOMPARE(fileEntries, QStringList({"act_file_open_trimesh", "act_file_open_recent", "act_file_save_model",
                                           "act_file_save_view", "-", "act_file_open_ptcloud", "-",
                                           "act_file_clear_all_models", "-", "act_file_exit"}));
        QCOMPARE(menu("menuSelect_Opion")->title(), QStringLiteral("Select Opions"));
        // The Select submenu sits at index 2 of the Edit menu, as its menu action.
        QCOMPARE(menu("menuEdit")->actions().at(2), menu("menuSelect_Opion")->menuAction());

        // Pairs an action's object name with the key combination expected as its shortcut.
        struct Shortcut {
            const char* action;
            QKeyCombination keys;
        };
        // Page Up and Page Down have no modifier, so they are wrapped in QKeyCombination to give
        // every entry the same type.
        for (const Shortcut& s : {Shortcut{"act_file_open_trimesh", Qt::CTRL | Qt::Key_O},
                                  Shortcut{"act_file_save_model", Qt::CTRL | Qt::Key_S},
                                  Shortcut{"act_file_open_ptcloud", Qt::CTRL | Qt::SHIFT | Qt::Key_O},
                                  Shortcut{"act_file_exit", Qt::CTRL | Qt::Key_X},
                                  Shortcut{"act_view_backward", QKeyCombination(Qt::Key_PageUp)},
                                  Shortcut{"act_view_forward", QKeyCombination(Qt::Key_PageDown)}})
            QCOMPARE(action(s.action)->shortcut(), QKeySequence(s.keys));
        // Clear All Models has no key binding.
        QVERIFY(action("act_file_clear_all_models")->shortcut().isEmpty());
        QCOMPARE(action("act_render_flat")->toolTip(), QStringLiteral("Draw Model by Flat Solid"));
        // The hidden-line mode is in the form but not visible, and it is still checkable, so it
        // keeps its place among the exclusive render modes.
        QVERIFY(!action("act_render_hlines")->isVisible());
        QVERIFY(action("act_render_hlines")->isCheckable());
        QVERIFY(!action("act_file_open_trimesh")->icon().isNull());

        // The light action's bulb differs between its two states.
        const QIcon light = action("act_render_light_switch")->icon();
        // Both pixmaps use the same size and mode, so only the On/Off state differs. An icon with
        // one image for both states would give equal images and fail.
        const QImage off = light.pixmap(QSize(32, 32), QIcon::Normal, QIcon::Off).toImage();
        const QImage on = light.pixmap(QSize(32, 32), QIcon::Normal, QIcon::On).toImage();
        QVERIFY(!off.isNull() && !on.isNull());
        QVERIFY(off != on);

        QToolBar* render = toolBar("ToolBar_Render");
        // Both tool bars are in the left area. The render bar uses 32×32 icons, holds eight
        // actions and ends with reset camera.
        QCOMPARE(m_window->toolBarArea(render), Qt::LeftToolBarArea);
        QCOMPARE(m_window->toolBarArea(toolBar("ToolBar_File")), Qt::LeftToolBarArea);
        QCOMPARE(render->iconSize(), QSize(32, 32));
        QCOMPARE(render->actions().size(), 8);
        QCOMPARE(render->actions().last(), action("act_view_resetcamera"));
    }

    void everyIconIsInTheBundle()
    {
        // Expected file names under the icon resource prefix used below.
        const char* names[] = {"file_open.png", "file_save.png", "file_clear_all_models.png", "file_exit.png",
                               "edit_sel_object.png", "edit_sel_clean.png", "edit_sel_vert.png",
                               "edit_sel_face.png", "rendermode_points.png", "rendermode_wire.png",
                               "rendermode_hline.png", "rendermode_fline.png", "rendermode_flat.png",
                               "rendermode_smooth.png", "rendermode_lightoff.png", "rendermode_lighton.png",
                               "render_bbox.png", "view_backward.png", "view_forward.png", "camera.png",
                               "view_set_bkg_col.png", "view_options.png", "Plexo.png", "qt_logo.png"};
        for (const char* name : names) {
            // Loaded straight from the Qt resource system. A null image means the name is missing
            // from the bundle or cannot be decoded.
            const QImage image(QStringLiteral(":/mainwindow/Resources/Icons/") + QLatin1String(name));
            QVERIFY2(!image.isNull(), name);
            // Each icon is at least 32×32, the render tool bar's icon size.
            QVERIFY2(image.width() >= 32 && image.height() >= 32, name);
        }
        // Actions show them.
        for (const char* name : {"act_file_open_trimesh", "act_render_smooth", "act_view_resetcamera",
                                 "act_help_about_qt"})
            QVERIFY2(!action(name)->icon().pixmap(QSize(32, 32)).isNull(), name);
        // The single-select option is the one action here with no icon.
        QVERIFY(action("act_edit_sel_single")->icon().isNull());
    }

    void loadingSetsTitleAndEnablesMenus()
    {
        // A single valid tetrahedron gives one model.
        m_window->openTriMeshFiles({writeTetrahedronOff(dir(), "tetra.off")});
        QCOMPARE(list().GetModelNum(), 1);
        // windowTitle() keeps Qt's "[*]" placeholder. The native window title drops it because the
        // window is not marked modified.
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Plexo v1.0 - tetra.off[*]"));
        QCOMPARE(m_window->windowHandle()->title(), QStringLiteral("Plexo v1.0 - tetra.off"));
        verifyModelControlsEnabled(true);
        // After a load, vertex and rectangle selection, smooth rendering and the light are
        // checked.
        QVERIFY(action("act_edit_sel_vrt")->isChecked());
        QVERIFY(action("act_edit_sel_rect")->isChecked());
        QVERIFY(action("act_render_smooth")->isChecked());
        QVERIFY(action("act_render_light_switch")->isChecked());
    }

    void failedLoadKeepsTheEmptyState()
    {
        // The header declares three vertices and one face, but only one vertex line follows, so
        // reading fails and nothing is added.
        m_window->openTriMeshFiles({writeTextFile(dir(), "broken.off", "OFF\n3 1 0\n0 0 0\n")});
        QCOMPARE(list().GetModelNum(), 0);
        // The title stays bare and the controls stay disabled, exactly as before the attempt.
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Plexo v1.0"));
        verifyModelControlsEnabled(false);
    }

    void navigationStepsThroughTheList()
    {
        openThreeModels();
        QCOMPARE(list().GetModelNum(), 3);
        // The model opened last is current.
        QCOMPARE(list().GetCurrentIndex(), 2);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Plexo v1.0 - c.off[*]"));

        action("act_view_backward")->trigger();
        action("act_view_backward")->trigger();
        QCOMPARE(list().GetCurrentIndex(), 0);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Plexo v1.0 - a.off[*]"));
        action("act_view_backward")->trigger();  // no wrap-around
        QCOMPARE(list().GetCurrentIndex(), 0);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Plexo v1.0 - a.off[*]"));

        // Starting from index 0, three forward steps stop at index 2. The third step has no effect
        // at the end of the list.
        for (int i = 0; i < 3; ++i)
            action("act_view_forward")->trigger();
        QCOMPARE(list().GetCurrentIndex(), 2);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Plexo v1.0 - c.off[*]"));
    }

    // Each row names a file whose suffix the open command does not accept.
    void unsupportedSuffixStopsTheCommand_data()
    {
        QTest::addColumn<QString>("stopper");
        QTest::newRow("text suffix") << QStringLiteral("notes.txt");
        QTest::newRow("another mesh format") << QStringLiteral("B.stl");
        QTest::newRow("no suffix") << QStringLiteral("model");
    }
    void unsupportedSuffixStopsTheCommand()
    {
        QFETCH(QString, stopper);
        const QString first = writeTetrahedronOff(dir(), "first.off");
        // The blocked file has valid tetrahedron content, so only its name rejects it.
        const QString blocked = writeTetrahedronOff(dir(), stopper);
        const QString last = writeCubeOff(dir(), "last.off");
        m_window->openTriMeshFiles({first, blocked, last});
        // last.off comes after the blocked name and never loads, so a bad suffix ends the whole
        // command rather than skipping one file.
        QCOMPARE(list().GetModelNum(), 1);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Plexo v1.0 - first.off[*]"));
    }

    // Suffixes are matched without regard to case.
    void upperCaseSuffixesOpen()
    {
        const QString first = writeTetrahedronOff(dir(), "first.off");
        // B.OFF and last.Off differ from first.off only in letter case, and all three load.
        const QString upper = writeTetrahedronOff(dir(), "B.OFF");
        const QString last = writeCubeOff(dir(), "last.Off");
        m_window->openTriMeshFiles({first, upper, last});
        QCOMPARE(list().GetModelNum(), 3);
        // The title keeps the file name's own case.
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Plexo v1.0 - last.Off[*]"));
    }

    void emptyNamesAreSkipped()
    {
        // An empty name is passed over without ending the command, unlike a bad suffix, so t.off
        // still loads.
        m_window->openTriMeshFiles({QString(), writeTetrahedronOff(dir(), "t.off")});
        QCOMPARE(list().GetModelNum(), 1);
    }

    void clearAllModelsEmptiesTheListButKeepsTheTitle()
    {
        openThreeModels();
        // From index 2, two backward steps reach index 0.
        action("act_view_backward")->trigger();
        action("act_view_backward")->trigger();  // the first model is current
        // A remembered seg file for the current model and one sample path are set up, to show
        // which of them Clear All Models drops.
        m_window->workbench().RememberSegFile(list().GetCurrentModel(), "a.seg");
        m_window->workbench().m_smpFilePaths = {"a.pts"};

        action("act_file_clear_all_models")->trigger();
        QCOMPARE(list().GetModelNum(), 0);
        QVERIFY(!list().HasCurrentModel());
        QCOMPARE(list().GetCurrentIndex(), -1);
        verifyModelControlsEnabled(false);
        // The title keeps the name of the model that was current, and the smooth check mark stays
        // set, even though the list is now empty.
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Plexo v1.0 - a.off[*]"));
        QVERIFY(action("act_render_smooth")->isChecked());
        // Remembered seg files are forgotten, but the sample path list keeps its one entry.
        QVERIFY(m_window->workbench().RememberedSegFiles().empty());
        QCOMPARE(m_window->workbench().m_smpFilePaths.size(), size_t(1));

        // A model after the clear brings the controls back.
        m_window->openTriMeshFiles({writeCubeOff(dir(), "again.off")});
        verifyModelControlsEnabled(true);
        QCOMPARE(list().GetModelNum(), 1);
    }

    void renderChecksFollowTheCurrentModel()
    {
        // b.off is current after this load, so the following render changes apply to b only.
        m_window->openTriMeshFiles({writeTetrahedronOff(dir(), "a.off"), writeCubeOff(dir(), "b.off")});
        action("act_render_wireframe")->trigger();
        action("act_render_bbox")->trigger();
        action("act_render_light_switch")->trigger();  // off for b
        // Mode 2 is the wireframe value from renderModesAreExclusive's rows, and flag 2 is the
        // bbox flag from displaySwitchesInvertTheModelFlag's table.
        QCOMPARE(list().GetRenderMode(), 2);
        QVERIFY(list().GetDisplayFlag(2));
        QVERIFY(!list().IsLightOn());
        QVERIFY(action("act_render_wireframe")->isChecked());
        QVERIFY(!action("act_render_smooth")->isChecked());

        // Back on a, the check marks show a's own untouched state: smooth (6), no box and the
        // light on. Render settings are kept per model.
        action("act_view_backward")->trigger();
        QCOMPARE(list().GetRenderMode(), 6);
        QVERIFY(action("act_render_smooth")->isChecked());
        QVERIFY(!action("act_render_wireframe")->isChecked());
        QVERIFY(!action("act_render_bbox")->isChecked());
        QVERIFY(action("act_render_light_switch")->isChecked());

        // Going forward to b brings back its wireframe, box and light-off marks.
        action("act_view_forward")->trigger();
        QVERIFY(action("act_render_wireframe")->isChecked());
        QVERIFY(!action("act_render_smooth")->isChecked());
        QVERIFY(action("act_render_bbox")->isChecked());
        QVERIFY(!action("act_render_light_switch")->isChecked());
    }

    // Each render-mode action with the value GetRenderMode reports after it is triggered.
    void renderModesAreExclusive_data()
    {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<int>("mode");
        QTest::newRow("points") << "act_render_points" << 1;
        QTest::newRow("wireframe") << "act_render_wireframe" << 2;
        QTest::newRow("hidden lines") << "act_render_hlines" << 3;
        QTest::newRow("flat lines") << "act_render_flines" << 4;
        QTest::newRow("flat") << "act_render_flat" << 5;
        QTest::newRow("smooth") << "act_render_smooth" << 6;
    }
    void renderModesAreExclusive()
    {
        QFETCH(QString, actionName);
        QFETCH(int, mode);
        m_window->openTriMeshFiles({writeCubeOff(dir(), "cube.off")});
        // Points is selected first so that every row, smooth included, starts from a known mode
        // other than the default.
        action("act_render_points")->trigger();
        action(qPrintable(actionName))->trigger();
        // Triggering a checked mode action again must leave it checked.
        action(qPrintable(actionName))->trigger();
        QCOMPARE(list().GetRenderMode(), mode);
        // Counts the check marks among the six mode actions. Exactly one may be set.
        int checked = 0;
        for (const char* name : {"act_render_points", "act_render_wireframe", "act_render_hlines",
                                 "act_render_flines", "act_render_flat", "act_render_smooth"})
            checked += action(name)->isChecked() ? 1 : 0;
        QCOMPARE(checked, 1);
        QVERIFY(action(qPrintable(actionName))->isChecked());
    }

    void displaySwitchesInvertTheModelFlag()
    {
        m_window->openTriMeshFiles({writeCubeOff(dir(), "cube.off")});
        struct Switch {
            const char* action;
            int flag;
        };
        // Each display action with the index of the model flag it controls.
        for (const Switch& s : {Switch{"act_render_vnormal", 0}, Switch{"act_render_fnormal", 1},
                                Switch{"act_render_bbox", 2}, Switch{"act_render_bbox_corner", 3},
                                Switch{"act_render_coordinate", 4}, Switch{"act_render_sel_vertex", 5},
                                Switch{"act_render_sel_face", 6}}) {
            action(s.action)->trigger();
            QVERIFY2(list().GetDisplayFlag(s.flag), s.action);
            // The flag is inverted, whatever the check mark says.
            action(s.action)->setChecked(false);
            action(s.action)->trigger();
            QVERIFY2(!list().GetDisplayFlag(s.flag), s.action);
        }
    }

    void pointCloudDisablesMeshOnlyActions()
    {
        // These actions are disabled while a point cloud is current.
        const char* meshOnly[] = {"act_edit_sel_face", "act_edit_sel_single", "act_render_wireframe",
                                  "act_render_flines", "act_render_flat", "act_render_smooth",
                                  "act_render_fnormal", "act_render_sel_face"};
        // The grid is written as an OFF file but opened through the point-cloud command. The
        // resulting model type is 3.
        m_window->openPtCloudFiles({writePointGridOff(dir(), "grid.off")});
        QCOMPARE(list().GetModelNum(), 1);
        QCOMPARE(list().GetCurrentModel()->GetModelType(), 3);
        for (const char* name : meshOnly)
            QVERIFY2(!action(name)->isEnabled(), name);
        // A point cloud shows in points mode.
        QVERIFY(action("act_render_points")->isChecked());

        // The mesh opened next becomes current, and the actions are enabled again.
        m_window->openTriMeshFiles({writeCubeOff(dir(), "cube.off")});
        for (const char* name : meshOnly)
            QVERIFY2(action(name)->isEnabled(), name);
    }

    void editOptionsActLikeRadioButtons()
    {
        m_window->openTriMeshFiles({writeCubeOff(dir(), "cube.off")});
        // The select code is -2 right after a load, with vertex and rectangle checked.
        QCOMPARE(list().GetSelectCode(), -2);

        // Face and vertex form one group: checking face unchecks vertex, and the element becomes
        // 1.
        action("act_edit_sel_face")->trigger();
        QVERIFY(action("act_edit_sel_face")->isChecked());
        QVERIFY(!action("act_edit_sel_vrt")->isChecked());
        QCOMPARE(list().GetSelectElement(), 1);

        // Circle, rectangle and single form a second group, apart from the element options.
        action("act_edit_sel_circle")->trigger();
        QVERIFY(action("act_edit_sel_circle")->isChecked());
        QVERIFY(!action("act_edit_sel_rect")->isChecked());
        QVERIFY(!action("act_edit_sel_single")->isChecked());
        QCOMPARE(list().GetSelectCode(), 3);

        action("act_edit_sel_single")->trigger();
        QVERIFY(!action("act_edit_sel_circle")->isChecked());
        QCOMPARE(list().GetSelectCode(), 1);

        // Clicking the checked option unchecks it; the setting stays.
        action("act_edit_sel_single")->trigger();
        QVERIFY(!action("act_edit_sel_single")->isChecked());
        // The shape stays 1 even though the single option lost its check mark.
        QCOMPARE(list().GetSelectShape(), 1);

        // Switching back to vertex unchecks face, and the code becomes -1.
        action("act_edit_sel_vrt")->trigger();
        QVERIFY(!action("act_edit_sel_face")->isChecked());
        QCOMPARE(list().GetSelectCode(), -1);
    }

    void selectObjectsSwitchesTheViewMode()
    {
        m_window->openTriMeshFiles({writeCubeOff(dir(), "cube.off")});
        GLArea* view = m_window->glArea();
        // The view starts in mode 0. The select action toggles between 0 and 2.
        QCOMPARE(view->interactionMode(), 0);
        action("act_edit_select")->trigger();
        QCOMPARE(view->interactionMode(), 2);
        action("act_edit_select")->trigger();
        QCOMPARE(view->interactionMode(), 0);
        // From pan (or any mode but view) it goes back to view.
        view->setInteractionMode(1);
        action("act_edit_select")->trigger();
        QCOMPARE(view->interactionMode(), 0);
    }

    void saveModelWritesTheObjForm()
    {
        m_window->openTriMeshFiles({writeTetrahedronOff(dir(), "tetra.off")});
        const QString target = dir() + "/saved.obj";
        // Console output is collected only while the capture object lives inside the braces, and
        // is read before it goes.
        QString console;
        {
            StdoutCapture capture;
            m_window->saveModelTo(target);
            console = capture.text();
        }
        // A successful save prints exactly "1" to standard output.
        QCOMPARE(console, QStringLiteral("1"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        int vertices = 0, faces = 0;
        // Counts OBJ vertex lines ("v ") and face lines ("f "). The trailing space keeps "vn" and
        // "vt" lines out, and a tetrahedron has four of each.
        for (const QByteArray& line : file.readAll().split('\n')) {
            vertices += line.startsWith("v ") ? 1 : 0;
            faces += line.startsWith("f ") ? 1 : 0;
        }
        QCOMPARE(vertices, 4);
        QCOMPARE(faces, 4);

        // An unsupported suffix writes nothing, nor does an empty name.
        m_window->saveModelTo(dir() + "/saved.txt");
        QVERIFY(!QFile::exists(dir() + "/saved.txt"));
        // No check follows. The call with an empty name only has to return.
        m_window->saveModelTo(QString());
    }

    void saveModelInObjWritesBesideTheInput()
    {
        // Checking the panel box makes each successful load also write an OBJ copy.
        m_window->panel()->cB_SaveModel->setChecked(true);
        const QString input = writeCubeOff(dir(), "box.off");
        QString console;
        {
            StdoutCapture capture;
            // bad.off declares one vertex and one face but contains neither, so it fails to load
            // and no OBJ is written for it.
            m_window->openTriMeshFiles({input, writeTextFile(dir(), "bad.off", "OFF\n1 1 0\n")});
            console = capture.text();
        }
        QVERIFY(QFile::exists(dir() + "/box.obj"));
        QVERIFY(!QFile::exists(dir() + "/bad.obj"));
        // The save message appears once, only for the model that loaded.
        QCOMPARE(console.count(QStringLiteral("1  - save model in OBJ format!\n")), 1);
        // The OFF input is left in place, with the OBJ written beside it in the same directory.
        QVERIFY(QFile::exists(input));
    }

    void leaveQuestionDecidesTheClose()
    {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // close() blocks inside the question box until it is answered, so the answer is set up
        // before the call. QVERIFY inside the lambda returns only from the lambda, which is why
        // the box's properties are recorded and compared after close() returns.
        answerNextModalDialog([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            QVERIFY(box->button(QMessageBox::Yes));
            QVERIFY(box->button(QMessageBox::Cancel));
            QCOMPARE(box->buttons().size(), 2);
            box->button(QMessageBox::Cancel)->click();
        });
        // close() returns false because Cancel makes the window refuse the close.
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isVisible());
        QCOMPARE(title, QStringLiteral("Plexo"));
        QCOMPARE(text, QStringLiteral("\nDo you want to leave?\n"));
        QCOMPARE(icon, QMessageBox::Warning);

        // Exit asks the same question; Yes closes.
        answerNextModalDialog([](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            box->button(QMessageBox::Yes)->click();
        });
        // Exit asks through the same question. Yes hides the window, and initTestCase keeps the
        // application running afterwards.
        action("act_file_exit")->trigger();
        QVERIFY(!m_window->isVisible());
    }

    void openDialogsAskWithTheirCaptionsAndFilters()
    {
        const QString a = writeTetrahedronOff(dir(), "a.off");
        const QString b = writeCubeOff(dir(), "b.off");
        QString caption, selectedFilter;
        QStringList filters;
        answerNextModalDialog([&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            caption = files->windowTitle();
            filters = files->nameFilters();
            selectedFilter = files->selectedNameFilter();
            // ExistingFiles mode lets several existing files be chosen at once.
            QCOMPARE(files->fileMode(), QFileDialog::ExistingFiles);
            files->setDirectory(dir());
            // The selection moves from the default OBJ filter to the OFF filter before the names
            // are typed.
            files->selectNameFilter(QStringLiteral("Object File Format (*.off)"));
            typeFileNames(files, QStringLiteral("\"a.off\" \"b.off\""));
            QCOMPARE(files->selectedFiles().size(), 2);
            static_cast<QDialog*>(files)->accept();  // runs QFileDialog::accept
        });
        action("act_file_open_trimesh")->trigger();
        QCOMPARE(caption, QStringLiteral("Open Triangular Mesh File"));
        filters.removeAll(QString());  // the filter text ends with ";;"
        QCOMPARE(filters, QStringList({"Alias Wavefront Object Format (*.obj)", "Object File Format (*.off)",
                                       "Stanford Polygon File (*.ply)", "All Support Formats (*.obj *.off *.ply)"}));
        // The OBJ filter is the one selected when the dialog opens.
        QCOMPARE(selectedFilter, QStringLiteral("Alias Wavefront Object Format (*.obj)"));
        QCOMPARE(list().GetModelNum(), 2);
        // The status message is compared exactly as the window spells it.
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Open triangluar mesh data."));

        answerNextModalDialog([&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            caption = files->windowTitle();
            filters = files->nameFilters();
            selectedFilter = files->selectedNameFilter();
            // Rejecting the dialog cancels the point-cloud command.
            files->reject();
        });
        action("act_file_open_ptcloud")->trigger();
        QCOMPARE(caption, QStringLiteral("Open Point Cloud File"));
        filters.removeAll(QString());
        // The point-cloud dialog orders its filters differently and starts with the combined
        // filter selected.
        QCOMPARE(filters, QStringList({"All Support Formats (*.obj *.off *.ply)", "Alias Wavefront Object Format (*.obj)",
                                       "Stanford Polygon File (*.ply)", "Object File Format (*.off)"}));
        QCOMPARE(selectedFilter, QStringLiteral("All Support Formats (*.obj *.off *.ply)"));
        QCOMPARE(list().GetModelNum(), 2);  // cancelled: nothing loaded
    }

    void saveDialogOnlyWithAModel()
    {
        // With no model the command returns before any dialog.
        bool asked = false;
        // The returned timer is kept so that deleting it withdraws the answer when no dialog
        // comes. Otherwise it could answer the later save dialog in this test.
        QTimer* unexpected = answerNextModalDialog([&](QWidget* dialog) {
            asked = true;
            qobject_cast<QDialog*>(dialog)->reject();
        });
        action("act_file_save_model")->trigger();  // a dialog would be answered inside
        QVERIFY(!asked);
        delete unexpected;

        m_window->openTriMeshFiles({writeTetrahedronOff(dir(), "t.off")});
        QString caption;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        // With a model present, the save dialog opens in save mode and "out.obj" is typed into its
        // name field.
        answerNextModalDialog([&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            caption = files->windowTitle();
            mode = files->acceptMode();
            files->setDirectory(dir());
            typeFileNames(files, QStringLiteral("out.obj"));
            static_cast<QDialog*>(files)->accept();  // runs QFileDialog::accept
        });
        action("act_file_save_model")->trigger();
        QCOMPARE(caption, QStringLiteral("Save Model"));
        QCOMPARE(mode, QFileDialog::AcceptSave);
        // Accepting the dialog writes the model under the typed name, and the status bar shows the
        // save message.
        QVERIFY(QFile::exists(dir() + "/out.obj"));
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Save model."));
    }

    void aboutBoxNamesTheProgram()
    {
        QString title, text;
        answerNextModalDialog([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        action("act_help_about_plexo")->trigger();
        QCOMPARE(title, QStringLiteral("About Plexo"));
        // Only substrings of the about text are checked, not the full wording.
        QVERIFY(text.contains(QStringLiteral("Plexo 1.0")));
        QVERIFY(text.contains(QStringLiteral("extendible processor of geometric models")));

        // The About Qt box is handled through its QDialog base alone, and only its title is
        // compared.
        answerNextModalDialog([&](QWidget* dialog) {
            title = dialog->windowTitle();
            qobject_cast<QDialog*>(dialog)->accept();
        });
        action("act_help_about_qt")->trigger();
        QCOMPARE(title, QStringLiteral("About Qt"));
    }

    void toolBarAndDockTogglesShowAndHide()
    {
        m_window->openTriMeshFiles({writeCubeOff(dir(), "cube.off")});
        struct Toggle {
            const char* action;
            QWidget* widget;
        };
        // Each toggle starts with its widget visible. One trigger hides the widget and a second
        // shows it again.
        for (const Toggle& t : {Toggle{"act_view_toolbar_file", toolBar("ToolBar_File")},
                                Toggle{"act_view_toolbar_render", toolBar("ToolBar_Render")},
                                Toggle{"act_view_coseg_view", m_window->dWidget_CoSeg}}) {
            QVERIFY2(t.widget->isVisible(), t.action);
            action(t.action)->trigger();
            QVERIFY2(!t.widget->isVisible(), t.action);
            action(t.action)->trigger();
            QVERIFY2(t.widget->isVisible(), t.action);
        }
    }
};

// QTEST_MAIN builds main() with a QApplication and runs each private slot. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
