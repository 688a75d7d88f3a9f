// The "Co-Segmentation" dock: the CoSegPanel placed in a dock at the right,
// and the connection of every panel button to its command slot.
#include "app/MainWindow.h"

#include "app/CoSegPanel.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QMetaMethod>
#include <QPushButton>
#include <QSizePolicy>

namespace {

// Pairs a panel button, held as a pointer-to-member, with a slot signature. Because member
// pointers need no panel object, the table can stay constant; connectPanel applies each one to
// m_panel.
struct ButtonSlot {
    QPushButton* CoSegPanel::*button;
    const char* slot;  // normalised signature of the MainWindow slot
};

// Which command each button starts. "Patch Graph" (pB_PtchGraph) starts
// nothing and is left out on purpose.
const ButtonSlot kButtonSlots[] = {
    {&CoSegPanel::pB_OverSeg, "overseg_compute()"},
    {&CoSegPanel::pB_Map, "overseg_map()"},
    {&CoSegPanel::pB_LoadPatch, "coseg_loadPatch()"},
    {&CoSegPanel::pB_LoadPatchSeg, "coseg_loadPatchSeg()"},
    {&CoSegPanel::pB_SavePatchSeg, "coseg_savePatchSeg()"},
    {&CoSegPanel::pB_SaveTriSeg, "coseg_saveTriSeg()"},
    {&CoSegPanel::pB_LoadModelWithPatch, "coseg_loadModelWithPatch()"},
    {&CoSegPanel::pB_LoadModelWithPatchSeg, "coseg_loadModelWithPatchSeg()"},
    {&CoSegPanel::pB_LoadTriSeg, "coseg_loadTriSeg()"},
    {&CoSegPanel::pB_SaveTriSeg_Auto, "coseg_saveTriSegAuto()"},
    {&CoSegPanel::pB_SaveSegGraph_Auto, "coseg_saveSegGraphAuto()"},
    {&CoSegPanel::pB_SaveLearningLabel, "coseg_saveLearningLabel()"},
    {&CoSegPanel::pB_ModelNames, "coseg_saveModelNames()"},
    {&CoSegPanel::pB_ChangePtchIdx, "coseg_changePtchIdx()"},
    {&CoSegPanel::pB_ChangeSegIdx, "coseg_changeSegIdx()"},
    {&CoSegPanel::pB_RefineBoundary, "coseg_refine_boundary()"},
    {&CoSegPanel::pB_CoSegment, "coseg_cosegment()"},
    {&CoSegPanel::pB_ChangeAxis, "coseg_changeAxis()"},
    {&CoSegPanel::pB_ChangeOrient, "coseg_changeOrient()"},
    {&CoSegPanel::pB_CalcStdFeature, "coseg_calcStdFeature()"},
    {&CoSegPanel::pB_CalcPtchFeature, "coseg_calcPtchFeature()"},
    {&CoSegPanel::pB_AutoCalcFeature, "coseg_autoCalcFeature()"},
    {&CoSegPanel::pB_LoadTriFeature, "coseg_loadTriFeature()"},
    {&CoSegPanel::pB_LoadVrtFeature, "coseg_loadVrtFeature()"},
    {&CoSegPanel::pB_LoadFeatureData, "dalign_loadData()"},
    {&CoSegPanel::pB_AlignFeature, "dalign_alignData()"},
    {&CoSegPanel::pB_SaveNewData, "dalign_saveData()"},
    {&CoSegPanel::pB_LoadSmpPts, "cvt_load_smp_pts()"},
    {&CoSegPanel::pB_SaveFileForCVT, "cvt_save_file_for_cvt()"},
    {&CoSegPanel::pB_RenderSaveFile, "coseg_render_saveFiles()"},
    {&CoSegPanel::pB_ComputeFeatures, "coseg_computeFeatures()"},
    {&CoSegPanel::pB_TruthFolder, "coseg_chooseTruthFolder()"},
    {&CoSegPanel::pB_Evaluate, "coseg_evaluate()"},
};

}  // namespace

// Builds the dock and the panel and fills the feature widgets. The panel is created without a
// parent and then reparented by setWidget. initFeatureWidgets and connectPanel both dereference
// m_panel, so they can run only after it is set here.
void MainWindow::createCoSegPanel()
{
    dWidget_CoSeg = new QDockWidget(this);
    dWidget_CoSeg->setObjectName(QStringLiteral("dWidget_CoSeg"));
    dWidget_CoSeg->setWindowTitle(tr("Co-Segmentation"));
    dWidget_CoSeg->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A minimum of 250 by 300 pixels keeps the panel usable when the dock is narrowed; only the
    // left and right areas accept it.
    dWidget_CoSeg->setMinimumSize(250, 300);
    dWidget_CoSeg->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    m_panel = new CoSegPanel();
    // Index 0 opens the tool tabs on their first page.
    m_panel->tW_Tools->setCurrentIndex(0);
    initFeatureWidgets();
    dWidget_CoSeg->setWidget(m_panel);
    addDockWidget(Qt::RightDockWidgetArea, dWidget_CoSeg);
}

void MainWindow::connectPanel()
{
    // Connected by slot name, so that the connections name their slots
    // (QObject::dumpObjectInfo shows them).
    const QMetaMethod clicked = QMetaMethod::fromSignal(&QAbstractButton::clicked);
    // For each row, the slot is looked up by its exact normalised signature; a missing slot gives
    // -1. A lookup or connect failure only prints a warning naming the button, and the remaining
    // rows are still connected.
    for (const ButtonSlot& row : kButtonSlots) {
        const int index = metaObject()->indexOfSlot(row.slot);
        // ->* applies the row's member pointer to this panel instance.
        QPushButton* button = m_panel->*row.button;
        if (index < 0 || !connect(button, clicked, this, metaObject()->method(index)))
            qWarning("MainWindow: cannot connect %s to %s", qPrintable(button->objectName()), row.slot);
    }
}

bool MainWindow::saveModelInObj() const
{
    // Returns false while the panel does not exist yet, so it may be called before
    // createCoSegPanel.
    return m_panel && CoSegPanel::isChecked(m_panel->cB_SaveModel);
}
