// The "Co-Segmentation" dock in a real window: every widget with its kind,
// text, initial state and place, the tabs, the dock itself, which slot each
// button starts (Patch Graph none), options kept while the dock is hidden,
// and the file dialogs of the segmentation buttons (captions, filters,
// cancelling, no dialog without a mesh).
#include "app/CoSegPanel.h"
#include "app/MainWindow.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/PanelFixture.h"
#include "gui/support/PanelTestSupport.h"
#include "workbench/Workbench.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <memory>

using namespace guitest;

namespace {

// Selects which widget class textWidgetsStartAsTheTableSays looks up for a row and where it reads
// the text from: text() for Label, Button and Check rows, and title() for Group rows.
enum Kind { Label, Button, Check, Group };
// Marks rows whose checked field is never read. Only the Check case reads it, where 0 expects
// Qt::Unchecked and 1 expects Qt::Checked.
constexpr int kNoCheck = -1;

// Widgets with a text: object name, kind, the container it sits in, text,
// check state (check boxes) and whether it starts enabled.
struct TextWidget {
    // Object name passed to findChild. A misspelt name makes the lookup return null, and
    // verifyPlace then fails with this name as its message.
    const char* name;
    Kind kind;
    // Object name of a widget that must contain this one at any depth, since verifyPlace uses
    // isAncestorOf. A button inside gB_OverSeg would therefore also pass with "tab".
    const char* container;
    // Compared exactly through QLatin1String, so spaces count: the cB_StdAGD row expects "AGD "
    // with its trailing space.
    const char* text;
    int checked;
    // Compared with isEnabled(), which in Qt is also false when any ancestor is disabled.
    bool enabled;
};

// Besides the texts and places, this table fixes the panel's full set of push buttons.
// textWidgetsStartAsTheTableSays counts the Button rows and compares the count with every
// QPushButton under the panel, so a new button needs a row here.
const TextWidget kTextWidgets[] = {
    // Group "I/O".
    {"label", Label, "gB_IO", "Seg. Results:", kNoCheck, true},
    {"pB_LoadPatch", Button, "gB_IO", "Load Patch", kNoCheck, true},
    {"pB_LoadPatchSeg", Button, "gB_IO", "Load Seg.", kNoCheck, true},
    {"pB_SavePatchSeg", Button, "gB_IO", "Save", kNoCheck, true},
    {"pB_LoadTriSeg", Button, "gB_IO", "Load Tri Seg", kNoCheck, true},
    {"pB_SaveTriSeg", Button, "gB_IO", "Save Tri Seg", kNoCheck, true},
    {"label_2", Label, "gB_IO", "Load model from:", kNoCheck, true},
    {"pB_LoadModelWithPatch", Button, "gB_IO", "Patch", kNoCheck, true},
    {"pB_LoadModelWithPatchSeg", Button, "gB_IO", "Patch Seg. Result", kNoCheck, true},
    // Tab "Co-Seg".
    {"cB_SaveSegIdx", Check, "tab", "Save Seg Idx", 0, true},
    {"cB_SavePtchIdx2SegIdx", Check, "tab", "PtchIdx2SegIdx", 1, true},
    {"cB_SaveSegGraph", Check, "tab", "Save Seg Graph", 1, true},
    {"pB_ChangePtchIdx", Button, "tab", "PtchIdx", kNoCheck, true},
    {"pB_ChangeSegIdx", Button, "tab", "SegIdx", kNoCheck, true},
    {"gB_OverSeg", Group, "tab", "OverSeg", kNoCheck, true},
    {"label_NumPatch", Label, "gB_OverSeg", "#Patches", kNoCheck, true},
    {"label_BoundaryOpt", Label, "gB_OverSeg", "Boundary Option", kNoCheck, true},
    {"cB_OverSeg_PatchRefine", Check, "gB_OverSeg", "Patch Refinement", 0, true},
    {"pB_OverSeg", Button, "gB_OverSeg", "OverSeg", kNoCheck, true},
    {"cB_OverSeg_All", Check, "gB_OverSeg", "All", 1, true},
    {"gB_Render3dsMax", Group, "tab", "3ds Max Rendering", kNoCheck, true},
    {"pB_RenderSaveFile", Button, "gB_Render3dsMax", "Save Rendering File", kNoCheck, true},
    {"gB_ResultMap", Group, "tab", "Results Mapping", kNoCheck, true},
    {"pB_Map", Button, "gB_ResultMap", "Map", kNoCheck, true},
    {"pB_RefineBoundary", Button, "tab", "RefineBoundary", kNoCheck, true},
    {"gB_CoSegment", Group, "tab", "Co-Segment", kNoCheck, true},
    {"label_NumParts", Label, "gB_CoSegment", "#Parts", kNoCheck, true},
    {"label_CoSegBins", Label, "gB_CoSegment", "Bins (k)", kNoCheck, true},
    {"cB_CoSegSDF", Check, "gB_CoSegment", "SDF", 1, true},
    {"cB_CoSegAGD", Check, "gB_CoSegment", "AGD", 1, true},
    {"cB_CoSegGCurv", Check, "gB_CoSegment", "GCurv", 1, true},
    {"cB_CoSegCG", Check, "gB_CoSegment", "CG", 1, true},
    {"cB_CoSegValueFiles", Check, "gB_CoSegment", "Value files", 0, true},
    {"pB_CoSegment", Button, "gB_CoSegment", "Co-Segment", kNoCheck, true},
    // Tab "Features".
    {"gB_StdFeature", Group, "tab_2", "Std. Feature", kNoCheck, true},
    {"cB_StdSDF", Check, "gB_StdFeature", "SDF", 0, false},
    {"cB_StdAGD", Check, "gB_StdFeature", "AGD ", 0, true},
    {"cB_StdCG", Check, "gB_StdFeature", "CG", 0, true},
    {"cB_StdGauCurv", Check, "gB_StdFeature", "GCurv", 0, false},
    {"cB_StdSC", Check, "gB_StdFeature", "SC", 0, true},
    {"cB_StdUR", Check, "gB_StdFeature", "UR", 0, true},
    {"pB_CalcStdFeature", Button, "gB_StdFeature", "Calc. Std. Feature", kNoCheck, true},
    {"gB_PtchFeature", Group, "tab_2", "Ptch Feature", kNoCheck, true},
    {"label_6", Label, "gB_PtchFeature", "Dim of Feature(k): ", kNoCheck, true},
    {"cB_PtchSDF", Check, "gB_PtchFeature", "SDF(kD)", 0, true},
    {"cB_PtchLPS", Check, "gB_PtchFeature", "LPS(3D)", 0, true},
    {"cB_PtchAGD", Check, "gB_PtchFeature", "AGD(kD)", 0, true},
    {"cB_PtchUR", Check, "gB_PtchFeature", "UR(kD)", 0, true},
    {"cB_PtchGauCurv", Check, "gB_PtchFeature", "GCurv(kD)", 0, true},
    {"cB_PtchSC", Check, "gB_PtchFeature", "SC(30D)", 0, false},
    {"cB_PtchCG", Check, "gB_PtchFeature", "CG(kD)", 0, true},
    {"cB_PtchGraph", Check, "gB_PtchFeature", "Graph", 0, true},
    {"cB_PtchMR", Check, "gB_PtchFeature", "MR", 0, true},
    {"pB_CalcPtchFeature", Button, "gB_PtchFeature", "Calc Patch-based Feature", kNoCheck, true},
    {"gB_Feature", Group, "tab_2", "Features", kNoCheck, true},
    {"cB_Normalize", Check, "gB_Feature", "Norm", 1, true},
    {"pB_LoadTriFeature", Button, "gB_Feature", "Tri-Load", kNoCheck, true},
    {"pB_LoadVrtFeature", Button, "gB_Feature", "Vrt-Load", kNoCheck, false},
    {"gB_AutoCalc", Group, "tab_2", "Auto Calc", kNoCheck, true},
    {"cB_AutoStdFeature", Check, "gB_AutoCalc", "Std.", 0, true},
    {"cB_AutoPtchFeature", Check, "gB_AutoCalc", "Patch-based", 0, true},
    {"pB_AutoCalcFeature", Button, "gB_AutoCalc", "Auto-Calc.", kNoCheck, true},
    {"gB_Computed", Group, "tab_2", "Computed here", kNoCheck, true},
    {"cB_CompSDF", Check, "gB_Computed", "SDF", 0, true},
    {"cB_CompGCurv", Check, "gB_Computed", "GCurv", 0, true},
    {"cB_CompCurvatures", Check, "gB_Computed", "Curvatures", 0, true},
    {"cB_CompAll", Check, "gB_Computed", "All", 1, true},
    {"label_CompRays", Label, "gB_Computed", "#Rays", kNoCheck, true},
    {"pB_ComputeFeatures", Button, "gB_Computed", "Compute", kNoCheck, true},
    // Tab "Others".
    {"gB_AlignFeature", Group, "tab_3", "Feature Align.", kNoCheck, true},
    {"pB_LoadFeatureData", Button, "gB_AlignFeature", "Load", kNoCheck, true},
    {"pB_AlignFeature", Button, "gB_AlignFeature", "Align", kNoCheck, true},
    {"pB_SaveNewData", Button, "gB_AlignFeature", "Save", kNoCheck, true},
    {"cB_SaveModel", Check, "tab_3", "Save Model in OBJ", 0, true},
    {"cB_RefinePatch", Check, "tab_3", "Refine Patch", 0, true},
    {"pB_PtchGraph", Button, "tab_3", "Patch Graph", kNoCheck, true},
    {"pB_ModelNames", Button, "tab_3", "Model Names", kNoCheck, true},
    {"cB_ChangeAxis", Check, "tab_3", "Change Axis", 0, true},
    {"label_3", Label, "tab_3", "From", kNoCheck, true},
    {"label_4", Label, "tab_3", "To", kNoCheck, true},
    {"cB_ChangeDir", Check, "tab_3", "Change Direction", 0, true},
    {"pB_ChangeOrient", Button, "tab_3", "Change Orient", kNoCheck, true},
    {"pB_ChangeAxis", Button, "tab_3", "Change Axis", kNoCheck, true},
    {"cB_SaveTriSegAll", Check, "tab_3", "All", 0, true},
    {"pB_SaveTriSeg_Auto", Button, "tab_3", "Save Tri Seg Auto", kNoCheck, true},
    {"cB_SaveSegGraphAll", Check, "tab_3", "All", 0, true},
    {"pB_SaveSegGraph_Auto", Button, "tab_3", "Save Seg Graph", kNoCheck, true},
    {"pB_SaveLearningLabel", Button, "tab_3", "Save Learning Label", kNoCheck, true},
    {"gB_Evaluate", Group, "tab_3", "Evaluation", kNoCheck, true},
    {"label_TruthFolder", Label, "gB_Evaluate", "Truth", kNoCheck, true},
    {"pB_TruthFolder", Button, "gB_Evaluate", "...", kNoCheck, true},
    {"pB_Evaluate", Button, "gB_Evaluate", "Evaluate", kNoCheck, true},
    {"lb_EvalSummary", Label, "gB_Evaluate", "", kNoCheck, true},
    // Tab "CVT".
    {"pB_LoadSmpPts", Button, "tab_4", "Load SmpPts", kNoCheck, true},
    {"pB_SaveFileForCVT", Button, "tab_4", "Save File", kNoCheck, true},
};

// Combo boxes are checked for their whole item list in order, and for showing the first item at
// start.
struct ComboWidget {
    const char* name;
    const char* container;
    QStringList items;  // the first one is shown at start
    bool enabled;
};

// The item order matters elsewhere: cB_ChangeAxisTo lists Y, Z, X, so hidingTheDockKeepsTheOptions
// sets index 2 and then expects the text "X".
const ComboWidget kCombos[] = {
    {"cB_OverSeg_BoundaryOpt", "gB_OverSeg", {"Concave&Convex", "Concave", "Convex"}, true},
    {"cB_URAxis", "gB_StdFeature", {"Y", "X", "Z"}, true},
    {"cB_NormStyle", "gB_Feature", {"Mean", "Log", "Uniform", "None"}, false},
    {"cB_ChangeAxisFrom", "tab_3", {"X", "Y", "Z"}, true},
    {"cB_ChangeAxisTo", "tab_3", {"Y", "Z", "X"}, true},
    {"cB_ChangeDirAxis", "tab_3", {"Y", "Z", "X"}, true},
};

// Line edits have no enabled field because the test expects every one of them to start enabled.
struct EditWidget {
    const char* name;
    const char* container;
    const char* text;
};

// Start texts are compared as strings, so "50" must not read as "050" or "50.0".
const EditWidget kEdits[] = {
    {"lE_OverSeg_NumPatch", "gB_OverSeg", "50"},
    {"lE_DimPtchFeature", "gB_PtchFeature", "100"},
    {"lE_CompRays", "gB_Computed", "30"},
    {"lE_TruthFolder", "gB_Evaluate", ""},
    {"lE_CoSeg_NumParts", "gB_CoSegment", "3"},
    {"lE_CoSeg_Bins", "gB_CoSegment", "16"},
};

// Which slot each button starts; pB_PtchGraph starts none.
const struct {
    // The slot is written without its class. everyButtonStartsItsSlot prepends "MainWindow::" and
    // expects exactly that one entry from clickedSlots.
    const char* button;
    const char* slot;
} kButtonSlots[] = {
    {"pB_OverSeg", "overseg_compute()"},
    {"pB_Map", "overseg_map()"},
    {"pB_LoadPatch", "coseg_loadPatch()"},
    {"pB_LoadPatchSeg", "coseg_loadPatchSeg()"},
    {"pB_SavePatchSeg", "coseg_savePatchSeg()"},
    {"pB_SaveTriSeg", "coseg_saveTriSeg()"},
    {"pB_LoadModelWithPatch", "coseg_loadModelWithPatch()"},
    {"pB_LoadModelWithPatchSeg", "coseg_loadModelWithPatchSeg()"},
    {"pB_LoadTriSeg", "coseg_loadTriSeg()"},
    {"pB_SaveTriSeg_Auto", "coseg_saveTriSegAuto()"},
    {"pB_SaveSegGraph_Auto", "coseg_saveSegGraphAuto()"},
    {"pB_SaveLearningLabel", "coseg_saveLearningLabel()"},
    {"pB_ModelNames", "coseg_saveModelNames()"},
    {"pB_ChangePtchIdx", "coseg_changePtchIdx()"},
    {"pB_ChangeSegIdx", "coseg_changeSegIdx()"},
    {"pB_RefineBoundary", "coseg_refine_boundary()"},
    {"pB_CoSegment", "coseg_cosegment()"},
    {"pB_ChangeAxis", "coseg_changeAxis()"},
    {"pB_ChangeOrient", "coseg_changeOrient()"},
    {"pB_CalcStdFeature", "coseg_calcStdFeature()"},
    {"pB_CalcPtchFeature", "coseg_calcPtchFeature()"},
    {"pB_AutoCalcFeature", "coseg_autoCalcFeature()"},
    {"pB_LoadTriFeature", "coseg_loadTriFeature()"},
    {"pB_LoadVrtFeature", "coseg_loadVrtFeature()"},
    {"pB_LoadFeatureData", "dalign_loadData()"},
    {"pB_AlignFeature", "dalign_alignData()"},
    {"pB_SaveNewData", "dalign_saveData()"},
    {"pB_LoadSmpPts", "cvt_load_smp_pts()"},
    {"pB_SaveFileForCVT", "cvt_save_file_for_cvt()"},
    {"pB_RenderSaveFile", "coseg_render_saveFiles()"},
    {"pB_ComputeFeatures", "coseg_computeFeatures()"},
    {"pB_TruthFolder", "coseg_chooseTruthFolder()"},
    {"pB_Evaluate", "coseg_evaluate()"},
};

// What a file-dialog button asks.
enum DialogKind { OpenOne, OpenMany, SaveOne };
// Describes one button that opens a QFileDialog, and what the dialog must show when it appears.
struct DialogCase {
    const char* button;
    bool needsMesh;  // the single-model commands ask only when there is a mesh
    DialogKind kind;
    // Compared with the dialog's windowTitle().
    const char* caption;
    // Compared in order with nameFilters() after the empty entries are dropped.
    QStringList filters;
};

// Also read by buttonsWithoutAModelDoNothing, which skips every button listed here with needsMesh
// false, because those open a dialog even when no model is loaded.
const DialogCase kDialogs[] = {
    {"pB_LoadPatch", true, OpenOne, "Load Over-segmentation File", {"All Support Formats (*.txt)"}},
    {"pB_LoadPatchSeg", true, OpenOne, "Load Segmentation(patch) Result", {"All Support Formats (*.txt)"}},
    {"pB_SaveTriSeg", true, SaveOne, "Load Segmentation(patch) Result",
     {"Segmentation Format (*.seg)", "Text File (*.txt)"}},
    {"pB_LoadModelWithPatch", false, OpenMany, "Open Triangular Mesh File",
     {"All Support Formats (*.txt)", "Text File Format (*.txt)"}},
    {"pB_LoadModelWithPatchSeg", false, OpenMany, "Open Triangular Mesh File",
     {"All Support Formats (*.txt)", "Text File Format (*.txt)"}},
    {"pB_LoadTriSeg", false, OpenMany, "Open Segmentation File",
     {"Text File Format (*.txt)", "FS Format (*.fs)", "Segmentation File Format (*.seg)",
      "All Suport Formats (*.*)"}},
    {"pB_ChangePtchIdx", false, OpenMany, "Open Triangular Mesh File",
     {"All Support Formats (*.txt)", "Text File Format (*.txt)"}},
    {"pB_ChangeSegIdx", false, OpenMany, "Open Triangular Mesh File",
     {"Seg File Format (*.seg)", "Text File Format (*.txt)", "All Support Formats (*.*)"}},
    {"pB_LoadFeatureData", false, OpenMany, "Load Feature File", {"All Support Formats (*.txt)"}},
    {"pB_SaveNewData", false, SaveOne, "Save Data", {"All Support Formats ()"}},
};

}  // namespace

class PanelTest : public PanelFixture {
    Q_OBJECT

private:
    // findChild searches the whole subtree by object name. It returns null when there is no match
    // or when the match is not of type W.
    template <class W>
    W* widget(const char* name)
    {
        return panel().findChild<W*>(QLatin1String(name));
    }
    QPushButton* button(const char* name) { return widget<QPushButton>(name); }
    // Lists only files, sorted by name, so two listings compare equal whatever order the files
    // were made in. The tests use it to show that a command wrote nothing.
    QStringList filesInDir() const { return QDir(dir()).entryList(QDir::Files, QDir::Name); }

    // Checks that `w` exists, sits in `container` and starts enabled or not.
    void verifyPlace(QWidget* w, const char* name, const char* container, bool enabled)
    {
        // The row's name is the failure message, so a failing table row is identified.
        QVERIFY2(w, name);
        // The container is looked up again on every call, by name, under the panel.
        QWidget* box = panel().findChild<QWidget*>(QLatin1String(container));
        // isAncestorOf walks up the parent chain, so nesting through group boxes and tab pages
        // still passes.
        QVERIFY2(box && box->isAncestorOf(w), name);
        QVERIFY2(w->isEnabled() == enabled, name);
    }

private slots:
    // Checks the dock's identity, sizing policy and docking, and that it really holds the panel.
    void dockHoldsThePanelAtTheRight()
    {
        QDockWidget* dock = m_window->dWidget_CoSeg;
        QCOMPARE(dock->objectName(), QStringLiteral("dWidget_CoSeg"));
        QCOMPARE(dock->windowTitle(), QStringLiteral("Co-Segmentation"));
        QCOMPARE(dock->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(dock->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
        // This minimum width is also the lower bound of the start-width check that follows.
        QCOMPARE(dock->minimumSize(), QSize(250, 300));
        // It starts a little wider than that, leaving the view the rest.
        QVERIFY2(dock->width() >= 250 && dock->width() <= 300, qPrintable(QString::number(dock->width())));
        QCOMPARE(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        // Besides being allowed on either side, the dock must actually start in the right area.
        QCOMPARE(m_window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
        // The window's panel() must be the very widget the dock shows, not a copy placed
        // elsewhere.
        QCOMPARE(dock->widget(), static_cast<QWidget*>(m_window->panel()));
        QCOMPARE(m_window->panel()->objectName(), QStringLiteral("dockWidgetContents"));
        QVERIFY(dock->isVisible());
        // The dock really is right of the view.
        QVERIFY(dock->geometry().left() >= m_window->centralWidget()->geometry().right());
    }

    // In a window of its minimum size the panel scrolls instead of pushing
    // the window taller; no row is cut at the sides.
    void panelScrollsInASmallWindow()
    {
        // Shrinking to the minimum size makes the panel's content exceed the space; the next check
        // pins that minimum at 900 x 600.
        m_window->resize(m_window->minimumSize());
        // Lets the resize and relayout finish so that scroll bar visibility is current.
        QTest::qWait(50);
        QCOMPARE(m_window->size(), QSize(900, 600));
        // findChild without a name takes the first QScrollArea under the panel.
        auto* scroll = panel().findChild<QScrollArea*>();
        QVERIFY(scroll);
        QWidget* blocks = scroll->widget();
        // Content taller than the viewport is what makes scrolling necessary at all.
        QVERIFY(blocks->height() > scroll->viewport()->height());
        QVERIFY(scroll->verticalScrollBar()->isVisible());
        // Together with the next check: the content is at least as wide as it asks to be and no
        // wider than the viewport, so nothing is clipped at the sides.
        QVERIFY(blocks->width() >= blocks->minimumSizeHint().width());
        QVERIFY(blocks->width() <= scroll->viewport()->width());

        // Index 2 is the "Others" tab (tab_3), which holds pB_SaveLearningLabel.
        widget<QTabWidget>("tW_Tools")->setCurrentIndex(2);
        QPushButton* last = button("pB_SaveLearningLabel");
        // Scrolls until the button lies inside the viewport.
        scroll->ensureWidgetVisible(last);
        QTest::qWait(20);
        // The button's bottom-left corner in viewport coordinates. If its y is within the viewport
        // height, the whole button can be reached by scrolling.
        const QPoint bottom = last->mapTo(scroll->viewport(), QPoint(0, last->height()));
        QVERIFY(bottom.y() <= scroll->viewport()->height());
        clickPanelButton(panel(), last);  // reachable and harmless without a model
    }

    // Checks tab order by object name and by caption, and that the first tab is shown at start.
    void tabsInOrderFirstShown()
    {
        QTabWidget* tabs = widget<QTabWidget>("tW_Tools");
        QVERIFY(tabs);
        QStringList names, texts;
        for (int i = 0; i < tabs->count(); ++i) {
            names << tabs->widget(i)->objectName();
            texts << tabs->tabText(i);
        }
        QCOMPARE(names, QStringList({"tab", "tab_2", "tab_3", "tab_4"}));
        QCOMPARE(texts, QStringList({"Co-Seg", "Features", "Others", "CVT"}));
        QCOMPARE(tabs->currentIndex(), 0);
        // Only widgets on the current tab are visible. A Co-Seg button is shown, while a button on
        // the Features tab is not.
        QVERIFY(button("pB_OverSeg")->isVisible());
        QVERIFY(!button("pB_CalcStdFeature")->isVisible());
        // The I/O group sits above the tabs.
        QGroupBox* io = widget<QGroupBox>("gB_IO");
        // Compares the bottom edge of the I/O group with the top edge of the tab widget, both
        // mapped into panel coordinates.
        QVERIFY(io->mapTo(&panel(), QPoint(0, io->height())).y() <= tabs->mapTo(&panel(), QPoint(0, 0)).y());
    }

    // Walks the three tables and checks each widget's kind, place, enabled state, text and initial
    // value.
    void textWidgetsStartAsTheTableSays()
    {
        for (const TextWidget& row : kTextWidgets) {
            QString text;
            switch (row.kind) {
            case Label: {
                auto* w = widget<QLabel>(row.name);
                verifyPlace(w, row.name, row.container, row.enabled);
                text = w->text();
                break;
            }
            case Button: {
                auto* w = widget<QPushButton>(row.name);
                verifyPlace(w, row.name, row.container, row.enabled);
                text = w->text();
                break;
            }
            case Check: {
                auto* w = widget<QCheckBox>(row.name);
                verifyPlace(w, row.name, row.container, row.enabled);
                text = w->text();
                // For Check rows the table holds only 0 or 1, so this maps 1 to Qt::Checked and 0
                // to Qt::Unchecked.
                QVERIFY2(w->checkState() == (row.checked ? Qt::Checked : Qt::Unchecked), row.name);
                // The panel's own reading of the box must agree with the table, as the commands
                // depend on it.
                QVERIFY2(CoSegPanel::isChecked(w) == (row.checked == 1), row.name);
                break;
            }
            case Group: {
                auto* w = widget<QGroupBox>(row.name);
                verifyPlace(w, row.name, row.container, row.enabled);
                // Group boxes must not be checkable, since a checkable group could disable its
                // children.
                QVERIFY2(!w->isCheckable(), row.name);
                text = w->title();
                break;
            }
            }
            // On mismatch the message shows the object name and the actual text in quotes.
            QVERIFY2(text == QLatin1String(row.text),
                     qPrintable(QStringLiteral("%1: \"%2\"").arg(QLatin1String(row.name), text)));
        }
        for (const ComboWidget& row : kCombos) {
            auto* w = widget<QComboBox>(row.name);
            verifyPlace(w, row.name, row.container, row.enabled);
            QStringList items;
            for (int i = 0; i < w->count(); ++i)
                items << w->itemText(i);
            // The full list is compared in order, so a reordered or extra item fails.
            QVERIFY2(items == row.items, row.name);
            QVERIFY2(w->currentText() == row.items.first(), row.name);
        }
        for (const EditWidget& row : kEdits) {
            auto* w = widget<QLineEdit>(row.name);
            // Every line edit is expected enabled, which is why EditWidget has no enabled field.
            verifyPlace(w, row.name, row.container, true);
            QVERIFY2(w->text() == QLatin1String(row.text), row.name);
        }
        // Each button of the panel is one of the table's.
        const QList<QPushButton*> buttons = panel().findChildren<QPushButton*>();
        // Counts the Button rows, for example one per push button in the I/O group and in every
        // tab.
        int tabled = 0;
        for (const TextWidget& row : kTextWidgets)
            tabled += row.kind == Button;
        // Equal counts, together with each Button row having been found above, mean the panel has
        // no push button missing from the table.
        QCOMPARE(buttons.size(), tabled);
    }

    // Partial check states count as checked, like the commands read them.
    void partialCheckCountsAsChecked()
    {
        // Uses cB_SaveModel because saveModelInObj on the window reads this box, which lets the
        // test observe what a command sees.
        QCheckBox* box = widget<QCheckBox>("cB_SaveModel");
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
        QVERIFY(CoSegPanel::isChecked(box));
        // The window's reading follows the partial state as "on", the same as
        // CoSegPanel::isChecked.
        QVERIFY(m_window->saveModelInObj());
        box->setCheckState(Qt::Unchecked);
        QVERIFY(!m_window->saveModelInObj());
    }

    // Each connected button must start exactly one slot, named with the MainWindow prefix.
    void everyButtonStartsItsSlot()
    {
        for (const auto& row : kButtonSlots) {
            QPushButton* b = button(row.button);
            QVERIFY2(b, row.button);
            QCOMPARE(clickedSlots(b), QStringList({QStringLiteral("MainWindow::") + QLatin1String(row.slot)}));
        }
        // The Patch Graph button must have no connected slot at all.
        QVERIFY(clickedSlots(button("pB_PtchGraph")).isEmpty());
    }

    // Patch Graph: no dialog, no console line, no file, models and labels as
    // they were.
    void patchGraphDoesNothing()
    {
        // Loads one mesh so that Patch Graph would have a model to act on if it did anything.
        m_window->openTriMeshFiles({writeSubdividedCubeOff(dir(), "cube.off", 2)});
        QCOMPARE(list().GetModelNum(), 1);
        // Snapshot of the folder to compare after the click.
        const QStringList before = filesInDir();
        bool dialogOpened = false;
        // The callback only sets a flag, so any dialog that appears is recorded.
        QTimer* poll = answerNextModalDialog([&](QWidget*) { dialogOpened = true; });
        QString console;
        {
            // The inner block limits the capture to the click and the wait.
            StdoutCapture capture;
            clickPanelButton(panel(), button("pB_PtchGraph"));
            // The wait gives a dialog posted through the event loop time to appear.
            QTest::qWait(100);
            console = capture.text();
        }
        // The returned timer is deleted only when no dialog came. When one did, the test leaves
        // the timer alone.
        if (!dialogOpened)
            delete poll;
        // The flag is checked after the cleanup so the timer is handled on both paths.
        QVERIFY(!dialogOpened);
        QVERIFY2(console.isEmpty(), qPrintable(console));
        QCOMPARE(filesInDir(), before);
        QCOMPARE(list().GetModelNum(), 1);
    }

    // Without a model every button that asks for no files returns at once:
    // no file, no model, and on the console nothing or one line saying why
    // nothing was done. The feature dispatchers print their check states
    // first.
    void buttonsWithoutAModelDoNothing()
    {
        // Working in the empty test folder means a file written relative to the current folder
        // shows up in filesInDir.
        QVERIFY(QDir::setCurrent(dir()));  // cleanup() goes back
        // Clicks every connected button that opens no file chooser while no model is loaded.
        for (const auto& row : kButtonSlots) {
            // A button is skipped when some kDialogs row without needsMesh names it. For example,
            // pB_LoadModelWithPatch is skipped, while pB_LoadPatch (needsMesh true) is clicked and
            // must do nothing.
            bool asksForFiles = false;
            for (const DialogCase& c : kDialogs)
                asksForFiles = asksForFiles || (!c.needsMesh && qstrcmp(c.button, row.button) == 0);
            // Load SmpPts asks for files and then shows its count box, also
            // after a cancel (panel_export_test covers it).
            asksForFiles = asksForFiles || qstrcmp(row.button, "pB_LoadSmpPts") == 0;
            // The truth folder's chooser (panel_computed_test covers it).
            asksForFiles = asksForFiles || qstrcmp(row.button, "pB_TruthFolder") == 0;
            // Skipped buttons would open a modal dialog that nothing here would answer.
            if (asksForFiles)
                continue;
            // A fresh capture for each button, so output is attributed to the right click.
            StdoutCapture capture;
            clickPanelButton(panel(), button(row.button));
            const QString console = capture.text();
            // Matched by prefix, on the button names of the four feature commands.
            const bool dispatcher = QByteArray(row.button).startsWith("pB_CalcStdFeature") ||
                                    QByteArray(row.button).startsWith("pB_CalcPtchFeature") ||
                                    QByteArray(row.button).startsWith("pB_AutoCalcFeature") ||
                                    QByteArray(row.button).startsWith("pB_ComputeFeatures");
            // True for exactly one line ending in a newline. "No model\n" qualifies, while "a\nb"
            // (one newline, not at the end) and "a\nb\n" (two newlines) do not.
            const bool saysWhy = console.count('\n') == 1 && console.endsWith('\n');
            // Dispatchers print their check states first, so only the start of their output is
            // checked.
            if (dispatcher)
                QVERIFY2(console.startsWith(" # coseg: Calculate") || console.startsWith(" # coseg: Compute"),
                         qPrintable(QString("%1: %2").arg(row.button, console)));
            else
                QVERIFY2(console.isEmpty() || saysWhy, qPrintable(QString("%1: %2").arg(row.button, console)));
            // The folder must stay empty after each click, since it is the current folder.
            QVERIFY2(filesInDir().isEmpty(), row.button);
            // No click may create a model.
            QCOMPARE(list().GetModelNum(), 0);
        }
    }

    // Hiding the dock with Co-Segmentation View and showing it again keeps
    // every option.
    void hidingTheDockKeepsTheOptions()
    {
        // Changes line edits, combos, check boxes and the tab away from their start values, so
        // that a reset would show.
        widget<QLineEdit>("lE_OverSeg_NumPatch")->setText("17");
        widget<QLineEdit>("lE_DimPtchFeature")->setText("64");
        widget<QComboBox>("cB_OverSeg_BoundaryOpt")->setCurrentText("Convex");
        // Index 2 of Y, Z, X is "X", which is checked after the dock comes back.
        widget<QComboBox>("cB_ChangeAxisTo")->setCurrentIndex(2);
        for (const char* name : {"cB_OverSeg_All", "cB_SaveSegGraph", "cB_Normalize"})
            widget<QCheckBox>(name)->setChecked(false);
        for (const char* name : {"cB_SaveTriSegAll", "cB_RefinePatch", "cB_StdCG", "cB_SaveModel"})
            widget<QCheckBox>(name)->setChecked(true);
        widget<QTabWidget>("tW_Tools")->setCurrentIndex(2);

        // Triggering this action once hides the dock and triggering it again shows it, as the two
        // visibility checks require.
        QAction* toggle = m_window->act_view_coseg_view;
        toggle->trigger();
        QVERIFY(!m_window->dWidget_CoSeg->isVisible());
        toggle->trigger();
        QVERIFY(m_window->dWidget_CoSeg->isVisible());

        // Each changed value must survive the hide and show.
        QCOMPARE(widget<QLineEdit>("lE_OverSeg_NumPatch")->text(), QStringLiteral("17"));
        QCOMPARE(widget<QLineEdit>("lE_DimPtchFeature")->text(), QStringLiteral("64"));
        QCOMPARE(widget<QComboBox>("cB_OverSeg_BoundaryOpt")->currentText(), QStringLiteral("Convex"));
        QCOMPARE(widget<QComboBox>("cB_ChangeAxisTo")->currentText(), QStringLiteral("X"));
        for (const char* name : {"cB_OverSeg_All", "cB_SaveSegGraph", "cB_Normalize"})
            QVERIFY2(!widget<QCheckBox>(name)->isChecked(), name);
        for (const char* name : {"cB_SaveTriSegAll", "cB_RefinePatch", "cB_StdCG", "cB_SaveModel"})
            QVERIFY2(widget<QCheckBox>(name)->isChecked(), name);
        QCOMPARE(widget<QTabWidget>("tW_Tools")->currentIndex(), 2);
        // The window still reads cB_SaveModel as on after the dock was shown again.
        QVERIFY(m_window->saveModelInObj());
    }

    // Each file button asks with its caption and filters, starting in the
    // working folder; cancelling ends the command without output. The
    // single-model commands ask nothing while there is no mesh.
    void dialogsAskAndCancelQuietly()
    {
        // First pass, still without a model: only buttons needing a mesh are clicked, and none may
        // open a dialog.
        for (const DialogCase& c : kDialogs) {
            if (c.needsMesh) {
                // The model count is rechecked before each click, so an earlier click that loaded
                // something fails here.
                QCOMPARE(list().GetModelNum(), 0);
                bool opened = false;
                QTimer* poll = answerNextModalDialog([&](QWidget*) { opened = true; });
                clickPanelButton(panel(), button(c.button));
                // 60 ms for a dialog posted through the event loop to appear.
                QTest::qWait(60);
                // As in patchGraphDoesNothing, the timer is deleted only when no dialog came.
                if (!opened)
                    delete poll;
                QVERIFY2(!opened, c.button);
            }
        }

        // Second pass, with one mesh loaded: every listed button must now ask.
        m_window->openTriMeshFiles({writeSubdividedCubeOff(dir(), "cube.off", 2)});
        QCOMPARE(list().GetModelNum(), 1);
        const QStringList before = filesInDir();
        for (const DialogCase& c : kDialogs) {
            QString caption, directory;
            QStringList filters;
            // These defaults match the SaveOne expectations, so only the asked flag catches a
            // button that opened no dialog.
            QFileDialog::FileMode mode = QFileDialog::AnyFile;
            QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
            bool asked = false;
            // Records what the dialog shows and then cancels it. Any other modal widget is
            // ignored.
            answerNextModalDialog([&](QWidget* w) {
                auto* files = qobject_cast<QFileDialog*>(w);
                if (!files)
                    return;
                asked = true;
                caption = files->windowTitle();
                filters = files->nameFilters();
                directory = files->directory().absolutePath();
                mode = files->fileMode();
                accept = files->acceptMode();
                // reject() is the cancel path, which must end the command without output or files.
                files->reject();
            });
            QString console;
            {
                StdoutCapture capture;
                clickPanelButton(panel(), button(c.button));
                console = capture.text();
            }
            // Checked first, since the other values mean nothing if no file dialog appeared.
            QVERIFY2(asked, c.button);
            QVERIFY2(caption == QLatin1String(c.caption), qPrintable(QString("%1: %2").arg(c.button, caption)));
            // Dropping the empty entries leaves only the real filters, e.g. the two entries for
            // pB_SaveTriSeg.
            filters.removeAll(QString());  // the filter texts end with ";;"
            QVERIFY2(filters == c.filters, qPrintable(QString("%1: %2").arg(c.button, filters.join("|"))));
            // The dialog must start in the process's current folder.
            QCOMPARE(directory, QDir::current().absolutePath());
            // OpenMany maps to ExistingFiles, OpenOne to ExistingFile, and SaveOne to AnyFile.
            const QFileDialog::FileMode expectedMode = c.kind == OpenMany  ? QFileDialog::ExistingFiles
                                                       : c.kind == OpenOne ? QFileDialog::ExistingFile
                                                                           : QFileDialog::AnyFile;
            QVERIFY2(mode == expectedMode, c.button);
            // Only SaveOne buttons use a save dialog.
            QVERIFY2(accept == (c.kind == SaveOne ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen), c.button);
            QVERIFY2(console.isEmpty(), qPrintable(QString("%1: %2").arg(c.button, console)));
            // Cancelling must neither add nor drop a model, nor write any file into the folder.
            QCOMPARE(list().GetModelNum(), 1);
            QCOMPARE(filesInDir(), before);
        }
    }
};

// QTEST_MAIN creates the application and runs every private slot as a test function.
QTEST_MAIN(PanelTest)
#include "panel_test.moc"
