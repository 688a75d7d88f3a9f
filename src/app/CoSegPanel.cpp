// The co-segmentation panel's widgets: the "I/O" group above the tab widget
// with the tabs "Co-Seg", "Features", "Others" and "CVT", built with layouts
// in the order and grouping of the panel's tables.
#include "app/CoSegPanel.h"

#include "workbench/CoSegmentCommand.h"
#include "workbench/ComputedFeatureCommands.h"
#include "workbench/EvaluateCommand.h"
#include "workbench/FileCommands.h"
#include "workbench/OverSegCommands.h"
#include "workbench/SegBatchCommands.h"
#include "workbench/SegFileCommands.h"
#include "workbench/LocalShapeCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Sets the object name and hands back the same typed pointer, so creating and naming happen in one
// expression. These names are the keys AppSettings uses for the panel's saved states, so renaming
// a widget loses its saved value.
template <class W>
W* named(W* widget, const char* objectName)
{
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

// The dock may get as narrow as 250 pixels, and rows hold up to three
// buttons: buttons and the boundary-option box may get narrower than their
// texts ask for. It starts a little wider, where the texts fit.
constexpr int kButtonMinWidth = 50;
// The characters the boundary-option box keeps room for, which lets it shrink below its longest
// item.
constexpr int kComboMinChars = 2;
// The preferred width of the panel, used by sizeHint.
constexpr int kPanelWidth = 260;

QPushButton* button(const char* name, const QString& text)
{
    auto* b = named(new QPushButton(text), name);
    // A minimum of 50 replaces the width the text would ask for, so three buttons fit across a
    // 250-pixel dock.
    b->setMinimumWidth(kButtonMinWidth);
    return b;
}

// Unchecked and enabled by default. A disabled box is also skipped when saved options are applied.
QCheckBox* checkBox(const char* name, const QString& text, bool checked = false, bool enabled = true)
{
    auto* box = named(new QCheckBox(text), name);
    box->setChecked(checked);
    box->setEnabled(enabled);
    return box;
}

QComboBox* comboBox(const char* name, const QStringList& items, bool enabled = true)
{
    auto* combo = named(new QComboBox(), name);
    combo->addItems(items);
    // The first item shows until a caller or the saved options choose another.
    combo->setCurrentIndex(0);
    combo->setEnabled(enabled);
    return combo;
}

// A combo box listing an option's texts, showing `current`.
template <class E>
QComboBox* choiceBox(const char* name, const EnumTexts<E>& texts, E current)
{
    // The items come in TextsOf's order. current is then selected by its text, so it must be one
    // of those texts.
    QStringList items;
    for (const std::string& text : TextsOf(texts))
        items << QString::fromStdString(text);
    QComboBox* combo = comboBox(name, items);
    combo->setCurrentText(QString::fromStdString(TextOf(texts, current)));
    return combo;
}

QLabel* label(const char* name, const QString& text)
{
    return named(new QLabel(text), name);
}

QGroupBox* groupBox(const char* name, const QString& title)
{
    return named(new QGroupBox(title), name);
}

// Rows and columns inside the blocks: spacing 6, no outer margins.
template <class Layout>
Layout* tight(Layout* layout)
{
    // Outer margins stay on the group boxes and tabs that hold these layouts.
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* layout = tight(new QHBoxLayout());
    for (QWidget* w : widgets) {
        // A null entry becomes a stretch that takes the spare width, pushing the widgets after it
        // to the right edge, as with the "All" check boxes.
        if (w)
            layout->addWidget(w);
        else
            layout->addStretch();  // a null entry stands for a spacer
    }
    return layout;
}

QVBoxLayout* column(std::initializer_list<QWidget*> widgets)
{
    auto* layout = tight(new QVBoxLayout());
    // Unlike row, entries are added as given; a column has no spacer form.
    for (QWidget* w : widgets)
        layout->addWidget(w);
    return layout;
}

}  // namespace

QSize CoSegPanel::sizeHint() const
{
    // At least 260 pixels wide, but never narrower than the layout's minimum; the height is
    // QWidget's own hint.
    return QSize(std::max(kPanelWidth, minimumSizeHint().width()), QWidget::sizeHint().height());
}

bool CoSegPanel::isChecked(const QCheckBox* box)
{
    // A partially checked box counts as checked.
    return box->checkState() != Qt::Unchecked;
}

CoSegPanel::CoSegPanel(QWidget* parent) : QWidget(parent)
{
    // The panel's own object name.
    setObjectName(QStringLiteral("dockWidgetContents"));

    // The I/O group and the tab widget sit in this inner widget, which the scroll area below
    // holds.
    auto* blocks = new QWidget();
    auto* layout = new QVBoxLayout(blocks);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(buildIoGroup());
    tW_Tools = named(new QTabWidget(), "tW_Tools");
    tW_Tools->addTab(buildCoSegTab(), tr("Co-Seg"));
    tW_Tools->addTab(buildFeaturesTab(), tr("Features"));
    tW_Tools->addTab(buildOthersTab(), tr("Others"));
    tW_Tools->addTab(buildCvtTab(), tr("CVT"));
    // Tab 0 shows first; a saved tab index may replace it.
    tW_Tools->setCurrentIndex(0);
    // Stretch 1 gives the tab widget all the spare height, so the I/O group keeps its natural
    // size.
    layout->addWidget(tW_Tools, 1);

    // The blocks need more height than the dock's minimum (and than a small
    // window offers): they scroll vertically instead of being squeezed or
    // forcing the dock taller than the window. The width always fits.
    auto* scroll = named(new QScrollArea(), "sA_CoSeg");
    scroll->setFrameShape(QFrame::NoFrame);
    // Because the area is resizable, the blocks follow the viewport's width and scroll only
    // vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(blocks);
    // The minimum width is the blocks' own plus a vertical scroll bar's, so the blocks still fit
    // without a horizontal bar when the vertical one appears.
    scroll->setMinimumWidth(blocks->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    // The scroll area fills the panel with no margin around it.
    auto* outer = tight(new QVBoxLayout(this));
    outer->addWidget(scroll);
}

QWidget* CoSegPanel::buildIoGroup()
{
    // The buttons are kept as members for wiring; the two labels are only placed, under the names
    // "label" and "label_2".
    gB_IO = groupBox("gB_IO", tr("I/O"));
    pB_LoadPatch = button("pB_LoadPatch", tr("Load Patch"));
    pB_LoadPatchSeg = button("pB_LoadPatchSeg", tr("Load Seg."));
    pB_SavePatchSeg = button("pB_SavePatchSeg", tr("Save"));
    pB_LoadTriSeg = button("pB_LoadTriSeg", tr("Load Tri Seg"));
    pB_SaveTriSeg = button("pB_SaveTriSeg", tr("Save Tri Seg"));
    pB_LoadModelWithPatch = button("pB_LoadModelWithPatch", tr("Patch"));
    pB_LoadModelWithPatchSeg = button("pB_LoadModelWithPatchSeg", tr("Patch Seg. Result"));

    // A layout created with the group as parent is installed on it, and the widgets added to it
    // become the group's children.
    auto* layout = new QVBoxLayout(gB_IO);
    layout->addWidget(label("label", tr("Seg. Results:")));
    // Three buttons on one row, the case the minimum button width is sized for.
    layout->addLayout(row({pB_LoadPatch, pB_LoadPatchSeg, pB_SavePatchSeg}));
    layout->addLayout(row({pB_LoadTriSeg, pB_SaveTriSeg}));
    layout->addWidget(label("label_2", tr("Load model from:")));
    layout->addLayout(column({pB_LoadModelWithPatch, pB_LoadModelWithPatchSeg}));
    return gB_IO;
}

QWidget* CoSegPanel::buildCoSegTab()
{
    auto* tab = named(new QWidget(), "tab");
    // Initial states: the defaults of the commands' options.
    const ChangePtchIdxOptions ptchIdx;
    // ChangePtchIdxOptions is default-constructed only to read its initial flags.
    cB_SaveSegIdx = checkBox("cB_SaveSegIdx", tr("Save Seg Idx"), ptchIdx.saveSegIdx);
    cB_SavePtchIdx2SegIdx = checkBox("cB_SavePtchIdx2SegIdx", tr("PtchIdx2SegIdx"), ptchIdx.ptchIdx2SegIdx);
    cB_SaveSegGraph = checkBox("cB_SaveSegGraph", tr("Save Seg Graph"), ptchIdx.saveSegGraph);
    pB_ChangePtchIdx = button("pB_ChangePtchIdx", tr("PtchIdx"));
    pB_ChangeSegIdx = button("pB_ChangeSegIdx", tr("SegIdx"));

    gB_OverSeg = groupBox("gB_OverSeg", tr("OverSeg"));
    const OverSegOptions overSegDefaults;
    // The number of patches starts as the default's value, shown as text.
    lE_OverSeg_NumPatch = named(new QLineEdit(QString::number(overSegDefaults.numPatches)), "lE_OverSeg_NumPatch");
    cB_OverSeg_BoundaryOpt = choiceBox("cB_OverSeg_BoundaryOpt", BoundaryOptionTexts(), overSegDefaults.boundaryOption);
    // This policy sizes the box from the minimum contents length set next, not from its longest
    // item.
    cB_OverSeg_BoundaryOpt->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cB_OverSeg_BoundaryOpt->setMinimumContentsLength(kComboMinChars);
    cB_OverSeg_PatchRefine = checkBox("cB_OverSeg_PatchRefine", tr("Patch Refinement"), overSegDefaults.patchRefinement);
    pB_OverSeg = button("pB_OverSeg", tr("OverSeg"));
    cB_OverSeg_All = checkBox("cB_OverSeg_All", tr("All"), overSegDefaults.all);
    auto* overSeg = new QVBoxLayout(gB_OverSeg);
    overSeg->addLayout(row({label("label_NumPatch", tr("#Patches")), lE_OverSeg_NumPatch}));
    overSeg->addLayout(row({label("label_BoundaryOpt", tr("Boundary Option")), cB_OverSeg_BoundaryOpt}));
    overSeg->addLayout(row({cB_OverSeg_PatchRefine}));
    // The null entry pushes "All" to the right end of the OverSeg row.
    overSeg->addLayout(row({pB_OverSeg, nullptr, cB_OverSeg_All}));

    gB_Render3dsMax = groupBox("gB_Render3dsMax", tr("3ds Max Rendering"));
    pB_RenderSaveFile = button("pB_RenderSaveFile", tr("Save Rendering File"));
    (new QVBoxLayout(gB_Render3dsMax))->addWidget(pB_RenderSaveFile);

    gB_ResultMap = groupBox("gB_ResultMap", tr("Results Mapping"));
    pB_Map = button("pB_Map", tr("Map"));
    (new QVBoxLayout(gB_ResultMap))->addWidget(pB_Map);

    pB_RefineBoundary = button("pB_RefineBoundary", tr("RefineBoundary"));

    auto* layout = new QVBoxLayout(tab);
    // The three check boxes form one column, and the two index buttons a column beside it.
    auto* idxBlock = tight(new QHBoxLayout());
    idxBlock->addLayout(column({cB_SaveSegIdx, cB_SavePtchIdx2SegIdx, cB_SaveSegGraph}));
    idxBlock->addLayout(column({pB_ChangePtchIdx, pB_ChangeSegIdx}));
    layout->addLayout(idxBlock);
    layout->addWidget(gB_OverSeg);
    layout->addWidget(gB_Render3dsMax);
    layout->addWidget(gB_ResultMap);
    layout->addWidget(pB_RefineBoundary);
    layout->addWidget(buildCoSegmentGroup());
    // The stretch below the last group keeps the groups at the top when the tab is taller than
    // they are.
    layout->addStretch();
    return tab;
}

QWidget* CoSegPanel::buildCoSegmentGroup()
{
    // The option defaults seed the fields and check boxes; the tool tips quote the limits
    // kMaxCoSegParts and kMaxCoSegBins.
    const CoSegmentOptions defaults;
    gB_CoSegment = groupBox("gB_CoSegment", tr("Co-Segment"));
    gB_CoSegment->setToolTip(tr("Consistent parts for every loaded model with patches (Load Patch), in one run "
                                "over the whole set"));
    lE_CoSeg_NumParts = named(new QLineEdit(QString::number(defaults.parts)), "lE_CoSeg_NumParts");
    lE_CoSeg_NumParts->setToolTip(tr("How many parts every model is split into (1 to %1)").arg(kMaxCoSegParts));
    lE_CoSeg_Bins = named(new QLineEdit(QString::number(defaults.bins)), "lE_CoSeg_Bins");
    lE_CoSeg_Bins->setToolTip(tr("Histogram bins per descriptor and patch (1 to %1)").arg(kMaxCoSegBins));
    cB_CoSegSDF = checkBox("cB_CoSegSDF", tr("SDF"), defaults.sdf);
    cB_CoSegSDF->setToolTip(tr("Shape diameter: how thick the shape is (from <model>.sdf.txt until it is computed here)"));
    cB_CoSegAGD = checkBox("cB_CoSegAGD", tr("AGD"), defaults.agd);
    cB_CoSegAGD->setToolTip(tr("Average geodesic distance: how far out on the shape a patch lies"));
    cB_CoSegGCurv = checkBox("cB_CoSegGCurv", tr("GCurv"), defaults.gcurv);
    cB_CoSegGCurv->setToolTip(tr("Gaussian curvature (from <model>.gcurv.txt until it is computed here)"));
    cB_CoSegCG = checkBox("cB_CoSegCG", tr("CG"), defaults.cg);
    cB_CoSegCG->setToolTip(tr("Conformal factor: how much the surface is stretched to flatten it"));
    cB_CoSegValueFiles = checkBox("cB_CoSegValueFiles", tr("Value files"), defaults.valueFiles);
    cB_CoSegValueFiles->setToolTip(
        tr("Read every descriptor from <model>.sdf.txt, .agd.txt, .gcurv.txt, .cg.txt instead of computing it"));
    pB_CoSegment = button("pB_CoSegment", tr("Co-Segment"));
    pB_CoSegment->setToolTip(tr("Writes <model>_<patches>_cs.txt (a part per patch, for Load Seg.) and "
                                "<model>_<patches>_cs.seg (a part per triangle) and shows the parts"));

    // Two columns, as narrow as the dock allows: the counts, then the
    // descriptors left and right.
    auto* group = new QVBoxLayout(gB_CoSegment);
    // A grid aligns the two fields in one column, whatever the label widths.
    auto* counts = tight(new QGridLayout());
    counts->addWidget(label("label_NumParts", tr("#Parts")), 0, 0);
    counts->addWidget(lE_CoSeg_NumParts, 0, 1);
    counts->addWidget(label("label_CoSegBins", tr("Bins (k)")), 1, 0);
    counts->addWidget(lE_CoSeg_Bins, 1, 1);
    group->addLayout(counts);
    auto* descriptors = tight(new QHBoxLayout());
    // The four descriptor boxes sit in two columns of two, to keep the group narrow.
    descriptors->addLayout(column({cB_CoSegSDF, cB_CoSegAGD}));
    descriptors->addLayout(column({cB_CoSegGCurv, cB_CoSegCG}));
    group->addLayout(descriptors);
    group->addLayout(row({cB_CoSegValueFiles}));
    group->addLayout(row({pB_CoSegment}));
    return gB_CoSegment;
}

QWidget* CoSegPanel::buildFeaturesTab()
{
    auto* tab = named(new QWidget(), "tab_2");

    gB_StdFeature = groupBox("gB_StdFeature", tr("Std. Feature"));
    // SDF and GCurv here start unchecked and disabled. Since applyWidgets skips disabled widgets,
    // saved options never check them.
    cB_StdSDF = checkBox("cB_StdSDF", tr("SDF"), false, false);
    cB_StdAGD = checkBox("cB_StdAGD", tr("AGD "));
    cB_StdCG = checkBox("cB_StdCG", tr("CG"));
    cB_StdGauCurv = checkBox("cB_StdGauCurv", tr("GCurv"), false, false);
    cB_StdSC = checkBox("cB_StdSC", tr("SC"));
    cB_StdUR = checkBox("cB_StdUR", tr("UR"));
    // Y is listed first, so it is the axis shown at start.
    cB_URAxis = comboBox("cB_URAxis", {QStringLiteral("Y"), QStringLiteral("X"), QStringLiteral("Z")});
    pB_CalcStdFeature = button("pB_CalcStdFeature", tr("Calc. Std. Feature"));
    {
        auto* layout = new QVBoxLayout(gB_StdFeature);
        auto* columns = tight(new QHBoxLayout());
        columns->addLayout(column({cB_StdSDF, cB_StdAGD, cB_StdCG}));
        // The stretch between the columns pushes the right column to the right edge.
        columns->addStretch();
        auto* right = column({cB_StdGauCurv, cB_StdSC});
        auto* urRow = row({cB_StdUR});
        // Stretch 15 against the check box's 0 gives the combo box the row's spare width.
        urRow->addWidget(cB_URAxis, 15);
        right->addLayout(urRow);
        columns->addLayout(right);
        layout->addLayout(columns);
        layout->addWidget(pB_CalcStdFeature);
    }

    gB_PtchFeature = groupBox("gB_PtchFeature", tr("Ptch Feature"));
    lE_DimPtchFeature = named(new QLineEdit(QStringLiteral("100")), "lE_DimPtchFeature");
    cB_PtchSDF = checkBox("cB_PtchSDF", tr("SDF(kD)"));
    cB_PtchLPS = checkBox("cB_PtchLPS", tr("LPS(3D)"));
    cB_PtchAGD = checkBox("cB_PtchAGD", tr("AGD(kD)"));
    cB_PtchUR = checkBox("cB_PtchUR", tr("UR(kD)"));
    cB_PtchGauCurv = checkBox("cB_PtchGauCurv", tr("GCurv(kD)"));
    // SC(30D) starts disabled, so saved options leave it unchecked.
    cB_PtchSC = checkBox("cB_PtchSC", tr("SC(30D)"), false, false);
    cB_PtchCG = checkBox("cB_PtchCG", tr("CG(kD)"));
    cB_PtchGraph = checkBox("cB_PtchGraph", tr("Graph"));
    cB_PtchMR = checkBox("cB_PtchMR", tr("MR"));
    pB_CalcPtchFeature = button("pB_CalcPtchFeature", tr("Calc Patch-based Feature"));
    {
        auto* layout = new QVBoxLayout(gB_PtchFeature);
        layout->addLayout(row({label("label_6", tr("Dim of Feature(k): ")), lE_DimPtchFeature}));
        auto* columns = tight(new QHBoxLayout());
        columns->addLayout(column({cB_PtchSDF, cB_PtchLPS, cB_PtchAGD, cB_PtchUR}));
        columns->addStretch();
        columns->addLayout(column({cB_PtchGauCurv, cB_PtchSC, cB_PtchCG, cB_PtchGraph, cB_PtchMR}));
        layout->addLayout(columns);
        layout->addWidget(pB_CalcPtchFeature);
    }

    gB_Feature = groupBox("gB_Feature", tr("Features"));
    // Starts checked, unlike the other check boxes made directly in this function.
    cB_Normalize = checkBox("cB_Normalize", tr("Norm"), true);
    pB_LoadTriFeature = button("pB_LoadTriFeature", tr("Tri-Load"));
    // The normalisation style box starts disabled, as does the vertex-load button after it.
    cB_NormStyle = comboBox("cB_NormStyle",
                            {QStringLiteral("Mean"), QStringLiteral("Log"), QStringLiteral("Uniform"),
                             QStringLiteral("None")},
                            false);
    pB_LoadVrtFeature = button("pB_LoadVrtFeature", tr("Vrt-Load"));
    pB_LoadVrtFeature->setEnabled(false);
    {
        auto* layout = new QVBoxLayout(gB_Feature);
        layout->addLayout(row({cB_Normalize, pB_LoadTriFeature}));
        layout->addLayout(row({cB_NormStyle, pB_LoadVrtFeature}));
    }

    gB_AutoCalc = groupBox("gB_AutoCalc", tr("Auto Calc"));
    cB_AutoStdFeature = checkBox("cB_AutoStdFeature", tr("Std."));
    cB_AutoPtchFeature = checkBox("cB_AutoPtchFeature", tr("Patch-based"));
    pB_AutoCalcFeature = button("pB_AutoCalcFeature", tr("Auto-Calc."));
    {
        auto* layout = new QVBoxLayout(gB_AutoCalc);
        layout->addLayout(row({cB_AutoStdFeature, nullptr, cB_AutoPtchFeature}));
        layout->addWidget(pB_AutoCalcFeature);
    }

    auto* layout = new QVBoxLayout(tab);
    // Must run before the loop, which reads gB_Computed as set here; the return value is not used.
    buildComputedGroup();
    // The groups are stacked in this order, with the computed-files group last.
    for (QGroupBox* group : {gB_StdFeature, gB_PtchFeature, gB_Feature, gB_AutoCalc, gB_Computed})
        layout->addWidget(group);
    layout->addStretch();
    return tab;
}

QWidget* CoSegPanel::buildOthersTab()
{
    auto* tab = named(new QWidget(), "tab_3");

    gB_AlignFeature = groupBox("gB_AlignFeature", tr("Feature Align."));
    pB_LoadFeatureData = button("pB_LoadFeatureData", tr("Load"));
    pB_AlignFeature = button("pB_AlignFeature", tr("Align"));
    pB_SaveNewData = button("pB_SaveNewData", tr("Save"));
    (new QVBoxLayout(gB_AlignFeature))->addLayout(row({pB_LoadFeatureData, pB_AlignFeature, pB_SaveNewData}));

    // The initial states are read from default-constructed command options.
    cB_SaveModel = checkBox("cB_SaveModel", tr("Save Model in OBJ"), OpenTriMeshOptions().saveModelInObj);
    cB_RefinePatch = checkBox("cB_RefinePatch", tr("Refine Patch"), LoadPatchOptions().refinePatch);
    pB_PtchGraph = button("pB_PtchGraph", tr("Patch Graph"));  // connected to nothing
    pB_ModelNames = button("pB_ModelNames", tr("Model Names"));
    pB_ModelNames->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);  // as tall as its block

    const ChangeAxisOptions axisDefaults;
    // Chooses by the axis's name, so it works whatever order a box lists X, Y and Z in. A name
    // that is not listed gives -1 and leaves no item current.
    auto selectAxis = [](QComboBox* box, Axis axis) {
        box->setCurrentIndex(box->findText(QString::fromLatin1(AxisName(axis))));
        return box;
    };
    cB_ChangeAxis = checkBox("cB_ChangeAxis", tr("Change Axis"), axisDefaults.changeAxis);
    // From lists X, Y, Z, but To and the direction box list Y, Z, X, so selecting by index would
    // give a different axis in each box.
    cB_ChangeAxisFrom = selectAxis(
        comboBox("cB_ChangeAxisFrom", {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")}), axisDefaults.from);
    cB_ChangeAxisTo = selectAxis(
        comboBox("cB_ChangeAxisTo", {QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("X")}), axisDefaults.to);
    cB_ChangeDir = checkBox("cB_ChangeDir", tr("Change Direction"), axisDefaults.changeDirection);
    cB_ChangeDirAxis =
        selectAxis(comboBox("cB_ChangeDirAxis", {QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("X")}),
                   axisDefaults.directionAxis);
    pB_ChangeOrient = button("pB_ChangeOrient", tr("Change Orient"));
    pB_ChangeAxis = button("pB_ChangeAxis", tr("Change Axis"));

    cB_SaveTriSegAll = checkBox("cB_SaveTriSegAll", tr("All"), SaveTriSegAutoOptions().all);
    pB_SaveTriSeg_Auto = button("pB_SaveTriSeg_Auto", tr("Save Tri Seg Auto"));
    cB_SaveSegGraphAll = checkBox("cB_SaveSegGraphAll", tr("All"), SaveSegGraphAutoOptions().all);
    pB_SaveSegGraph_Auto = button("pB_SaveSegGraph_Auto", tr("Save Seg Graph"));
    pB_SaveLearningLabel = button("pB_SaveLearningLabel", tr("Save Learning Label"));

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(gB_AlignFeature);
    auto* modelBlock = tight(new QHBoxLayout());
    modelBlock->addLayout(column({cB_SaveModel, cB_RefinePatch, pB_PtchGraph}));
    modelBlock->addWidget(pB_ModelNames);
    layout->addLayout(modelBlock);
    auto* axisBlock = column({cB_ChangeAxis});
    // The null entry separates the From pair from the To pair.
    axisBlock->addLayout(row({label("label_3", tr("From")), cB_ChangeAxisFrom, nullptr,
                              label("label_4", tr("To")), cB_ChangeAxisTo}));
    axisBlock->addLayout(row({cB_ChangeDir, cB_ChangeDirAxis}));
    axisBlock->addWidget(pB_ChangeOrient);
    axisBlock->addWidget(pB_ChangeAxis);
    layout->addLayout(axisBlock);
    // Each All box sits left of the button it applies to.
    layout->addLayout(row({cB_SaveTriSegAll, pB_SaveTriSeg_Auto}));
    layout->addLayout(row({cB_SaveSegGraphAll, pB_SaveSegGraph_Auto}));
    layout->addWidget(pB_SaveLearningLabel);
    layout->addWidget(buildEvaluateGroup());
    layout->addStretch();
    return tab;
}

QWidget* CoSegPanel::buildComputedGroup()
{
    const ComputedFeatureOptions defaults;
    gB_Computed = groupBox("gB_Computed", tr("Computed here"));
    gB_Computed->setToolTip(tr("Value files the patch features read, computed by this program"));
    cB_CompSDF = checkBox("cB_CompSDF", tr("SDF"), defaults.sdf);
    cB_CompSDF->setToolTip(tr("Shape diameter per triangle: <model>.sdf.txt (rays cast into the shape)"));
    cB_CompGCurv = checkBox("cB_CompGCurv", tr("GCurv"), defaults.gcurv);
    cB_CompGCurv->setToolTip(tr("Gaussian curvature per triangle (mean angle defect of its corners): "
                                "<model>.gcurv.txt"));
    cB_CompCurvatures = checkBox("cB_CompCurvatures", tr("Curvatures"), defaults.curvatures);
    cB_CompCurvatures->setToolTip(
        tr("Principal curvatures per vertex: <model>.mincurv and <model>.maxcurv (read by MR)"));
    lE_CompRays = named(new QLineEdit(QString::number(defaults.rays)), "lE_CompRays");
    lE_CompRays->setToolTip(tr("Rays per triangle for the shape diameter (not a positive number: %1)")
                                .arg(defaults.rays));
    cB_CompAll = checkBox("cB_CompAll", tr("All"), defaults.all);
    cB_CompAll->setToolTip(tr("Every loaded model; unchecked: the current model only"));
    pB_ComputeFeatures = button("pB_ComputeFeatures", tr("Compute"));
    pB_ComputeFeatures->setToolTip(tr("Compute and write the checked value files"));
    auto* layout = new QVBoxLayout(gB_Computed);
    auto* columns = tight(new QHBoxLayout());
    columns->addLayout(column({cB_CompSDF, cB_CompGCurv}));
    columns->addStretch();
    columns->addLayout(column({cB_CompCurvatures, cB_CompAll}));
    layout->addLayout(columns);
    layout->addLayout(row({label("label_CompRays", tr("#Rays")), lE_CompRays}));
    layout->addWidget(pB_ComputeFeatures);
    return gB_Computed;
}

QWidget* CoSegPanel::buildEvaluateGroup()
{
    gB_Evaluate = groupBox("gB_Evaluate", tr("Evaluation"));
    gB_Evaluate->setToolTip(tr("Scores of the loaded segmentations against ground-truth files"));
    // Empty by default; the placeholder then shows what an empty folder means.
    lE_TruthFolder = named(new QLineEdit(QString::fromStdString(EvaluateOptions().truthFolder)), "lE_TruthFolder");
    lE_TruthFolder->setPlaceholderText(tr("beside each model"));
    lE_TruthFolder->setToolTip(tr("Folder of the ground-truth files <model>.seg or <model>_gt.seg; "
                                  "empty: <model>_gt.seg beside each model"));
    pB_TruthFolder = button("pB_TruthFolder", tr("..."));
    // The minimum of 50 set by button() is lifted and the width is capped at 32, so the line edit
    // beside it takes the row's width.
    pB_TruthFolder->setMinimumWidth(0);
    pB_TruthFolder->setMaximumWidth(32);
    pB_TruthFolder->setToolTip(tr("Choose the folder of the ground-truth files"));
    pB_Evaluate = button("pB_Evaluate", tr("Evaluate"));
    pB_Evaluate->setToolTip(tr("Score every segmented model against its ground truth; writes evaluation.csv "
                               "in the first scored model's folder"));
    // Starts empty. Word wrap keeps a long summary inside the narrow dock, and the text can be
    // selected for copying.
    lb_EvalSummary = label("lb_EvalSummary", QString());
    lb_EvalSummary->setWordWrap(true);
    lb_EvalSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lb_EvalSummary->setToolTip(tr("Mean scores of the last evaluation (every model's in evaluation.csv)"));
    auto* layout = new QVBoxLayout(gB_Evaluate);
    layout->addLayout(row({label("label_TruthFolder", tr("Truth")), lE_TruthFolder, pB_TruthFolder}));
    layout->addWidget(pB_Evaluate);
    layout->addWidget(lb_EvalSummary);
    return gB_Evaluate;
}

QWidget* CoSegPanel::buildCvtTab()
{
    auto* tab = named(new QWidget(), "tab_4");
    pB_LoadSmpPts = button("pB_LoadSmpPts", tr("Load SmpPts"));
    pB_SaveFileForCVT = button("pB_SaveFileForCVT", tr("Save File"));
    auto* layout = new QVBoxLayout(tab);
    // The two CVT buttons share one row; the stretch keeps it at the top.
    layout->addLayout(row({pB_LoadSmpPts, pB_SaveFileForCVT}));
    layout->addStretch();
    return tab;
}
