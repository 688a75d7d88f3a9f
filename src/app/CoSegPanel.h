#pragma once
// CoSegPanel: the contents of the "Co-Segmentation" dock, the only place where
// the co-segmentation commands are started and their options set. It holds
// the widgets only; the main window connects the buttons and reads the
// widgets into option structs when a command runs. Object names equal the
// member names.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class CoSegPanel : public QWidget {
    Q_OBJECT

public:
    explicit CoSegPanel(QWidget* parent = nullptr);

    // A little wider than the dock's minimum (never below the widest row),
    // as tall as the blocks want.
    QSize sizeHint() const override;

    // A check box counts as checked when its state is anything but unchecked.
    static bool isChecked(const QCheckBox* box);

    // Group "I/O".
    QGroupBox* gB_IO;
    QPushButton* pB_LoadPatch;
    QPushButton* pB_LoadPatchSeg;
    QPushButton* pB_SavePatchSeg;
    QPushButton* pB_LoadTriSeg;
    QPushButton* pB_SaveTriSeg;
    QPushButton* pB_LoadModelWithPatch;
    QPushButton* pB_LoadModelWithPatchSeg;

    QTabWidget* tW_Tools;

    // Tab "Co-Seg".
    QCheckBox* cB_SaveSegIdx;
    QCheckBox* cB_SavePtchIdx2SegIdx;
    QCheckBox* cB_SaveSegGraph;
    QPushButton* pB_ChangePtchIdx;
    QPushButton* pB_ChangeSegIdx;
    QGroupBox* gB_OverSeg;
    QLineEdit* lE_OverSeg_NumPatch;
    QComboBox* cB_OverSeg_BoundaryOpt;
    QCheckBox* cB_OverSeg_PatchRefine;
    QPushButton* pB_OverSeg;
    QCheckBox* cB_OverSeg_All;
    QGroupBox* gB_Render3dsMax;
    QPushButton* pB_RenderSaveFile;
    QGroupBox* gB_ResultMap;
    QPushButton* pB_Map;
    QPushButton* pB_RefineBoundary;
    QGroupBox* gB_CoSegment;
    QLineEdit* lE_CoSeg_NumParts;
    QLineEdit* lE_CoSeg_Bins;
    QCheckBox* cB_CoSegSDF;
    QCheckBox* cB_CoSegAGD;
    QCheckBox* cB_CoSegGCurv;
    QCheckBox* cB_CoSegCG;
    QCheckBox* cB_CoSegValueFiles;
    QPushButton* pB_CoSegment;

    // Tab "Features".
    QGroupBox* gB_StdFeature;
    QCheckBox* cB_StdSDF;
    QCheckBox* cB_StdAGD;
    QCheckBox* cB_StdCG;
    QCheckBox* cB_StdGauCurv;
    QCheckBox* cB_StdSC;
    QCheckBox* cB_StdUR;
    QComboBox* cB_URAxis;
    QPushButton* pB_CalcStdFeature;
    QGroupBox* gB_PtchFeature;
    QLineEdit* lE_DimPtchFeature;
    QCheckBox* cB_PtchSDF;
    QCheckBox* cB_PtchLPS;
    QCheckBox* cB_PtchAGD;
    QCheckBox* cB_PtchUR;
    QCheckBox* cB_PtchGauCurv;
    QCheckBox* cB_PtchSC;
    QCheckBox* cB_PtchCG;
    QCheckBox* cB_PtchGraph;
    QCheckBox* cB_PtchMR;
    QPushButton* pB_CalcPtchFeature;
    QGroupBox* gB_Feature;
    QCheckBox* cB_Normalize;
    QPushButton* pB_LoadTriFeature;
    QComboBox* cB_NormStyle;
    QPushButton* pB_LoadVrtFeature;
    QGroupBox* gB_AutoCalc;
    QCheckBox* cB_AutoStdFeature;
    QCheckBox* cB_AutoPtchFeature;
    QPushButton* pB_AutoCalcFeature;
    // "Computed here": value files the patch features read, made here.
    QGroupBox* gB_Computed;
    QCheckBox* cB_CompSDF;
    QCheckBox* cB_CompGCurv;
    QCheckBox* cB_CompCurvatures;
    QLineEdit* lE_CompRays;
    QCheckBox* cB_CompAll;
    QPushButton* pB_ComputeFeatures;

    // Tab "Others".
    QGroupBox* gB_AlignFeature;
    QPushButton* pB_LoadFeatureData;
    QPushButton* pB_AlignFeature;
    QPushButton* pB_SaveNewData;
    QCheckBox* cB_SaveModel;
    QCheckBox* cB_RefinePatch;
    QPushButton* pB_PtchGraph;
    QPushButton* pB_ModelNames;
    QCheckBox* cB_ChangeAxis;
    QComboBox* cB_ChangeAxisFrom;
    QComboBox* cB_ChangeAxisTo;
    QCheckBox* cB_ChangeDir;
    QComboBox* cB_ChangeDirAxis;
    QPushButton* pB_ChangeOrient;
    QPushButton* pB_ChangeAxis;
    QCheckBox* cB_SaveTriSegAll;
    QPushButton* pB_SaveTriSeg_Auto;
    QCheckBox* cB_SaveSegGraphAll;
    QPushButton* pB_SaveSegGraph_Auto;
    QPushButton* pB_SaveLearningLabel;
    // "Evaluation": scores of the loaded segmentations against ground truth.
    QGroupBox* gB_Evaluate;
    QLineEdit* lE_TruthFolder;
    QPushButton* pB_TruthFolder;
    QPushButton* pB_Evaluate;
    QLabel* lb_EvalSummary;

    // Tab "CVT".
    QPushButton* pB_LoadSmpPts;
    QPushButton* pB_SaveFileForCVT;

private:
    QWidget* buildIoGroup();
    QWidget* buildCoSegTab();
    QWidget* buildCoSegmentGroup();
    QWidget* buildFeaturesTab();
    QWidget* buildComputedGroup();
    QWidget* buildOthersTab();
    QWidget* buildEvaluateGroup();
    QWidget* buildCvtTab();
};
