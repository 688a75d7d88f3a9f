/*
 * Sets the co-segmentation panel's tool tips from one fixed table pairing a widget's object name
 * with its text. SetPanelToolTips walks the table once, looks each name up among the panel's
 * descendants and sets the translated text on the widget found. Names with no matching widget are
 * passed over, so the table may name widgets the panel lacks. The panel must already hold its
 * child widgets when the function runs, and calling it again simply sets the same texts again.
 */
#include "app/PanelToolTips.h"

#include "app/CoSegPanel.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

// One table entry: the object name that findChild matches exactly, and the untranslated English
// text that becomes the widget's tool tip.
struct Tip {
    // Must equal the widget's objectName exactly, case included; a misspelt name is skipped
    // without any message.
    const char* widget;  // object name
    // Passed as the source text to QCoreApplication::translate, so it doubles as the lookup key in
    // the "PanelToolTips" translation context; changing a word makes an existing translation stop
    // matching and the English text shows instead. Rich-text markers are not used, and the
    // angle-bracket placeholders are meant to be read literally.
    const char* text;
};

// Texts are translated in the "PanelToolTips" context.
const Tip kTips[] = {
    // Group "I/O".
    {"pB_LoadPatch", "Loads an over-segmentation (one patch index per triangle) into the current mesh. "
                     "With Refine Patch, tiny patches are merged and <model>_<K>.txt is written."},
    {"pB_LoadPatchSeg", "Loads a segmentation of the current mesh's patches (one segment label per patch)."},
    {"pB_SavePatchSeg", "Writes the current mesh's labels as <model>_<K>.txt (K = patch count)."},
    {"pB_LoadTriSeg", "Loads triangle segmentations (one label per triangle); each file's model (the file name "
                      "up to its first '.' and '_') is loaded with it and the file is remembered."},
    {"pB_SaveTriSeg", "Writes the current mesh's labels, one per triangle, to the file you choose (.seg is "
                      "added to a name without suffix; never a model file)."},
    {"pB_LoadModelWithPatch", "Picks <stem>_<n>.txt over-segmentations and loads each with its model "
                              "<stem>.obj (or .off). With Refine Patch, writes <stem>_<K>.txt."},
    {"pB_LoadModelWithPatchSeg", "Picks patch segmentations <stem>_<n>_<x>.txt and loads each with its model and "
                                 "<stem>_<n>.txt; the file is remembered for the model."},
    // Tab "Co-Seg".
    {"cB_SaveSegIdx", "PtchIdx and SegIdx keep the per-triangle .fs file they write on the way."},
    {"cB_SavePtchIdx2SegIdx", "PtchIdx also writes the patch-to-segment table (.ps)."},
    {"cB_SaveSegGraph", "PtchIdx and SegIdx also write the segment graph (.sc)."},
    {"pB_ChangePtchIdx", "Converts chosen patch segmentations X.txt to X.fs / X.ps / X.sc (as the boxes "
                         "say); each model is loaded, shown and unloaded again."},
    {"pB_ChangeSegIdx", "Converts chosen triangle segmentations to .fs / .sc (as the boxes say); each model is "
                        "loaded, shown and unloaded again."},
    {"lE_OverSeg_NumPatch", "How many patches OverSeg forms (below 1 or not a number: 50)."},
    {"cB_OverSeg_BoundaryOpt", "Which creases become patch borders: concave and convex ones, or only one kind."},
    {"cB_OverSeg_PatchRefine", "OverSeg merges tiny patches after clustering."},
    {"pB_OverSeg", "Splits the current mesh (or every mesh, with All) into patches along creases and writes "
                   "<model>_<K>.txt; the patches are shown in colour."},
    {"cB_OverSeg_All", "OverSeg works on every loaded mesh, not only the current one."},
    {"pB_RenderSaveFile", "For every model with a remembered segmentation S, writes r_<name of S>.obj beside S, "
                          "one group per label, for an external renderer."},
    {"pB_Map", "For every model with a remembered segmentation S, loads original/<model name>.obj (or .off), "
               "maps the labels onto it and writes original/<name of S>.seg beside S."},
    {"pB_RefineBoundary", "Moves the borders between labelled regions of every mesh onto creases (minimum cuts). "
                          "Changes labels in memory only; save them with Save Tri Seg."},
    // Tab "Features".
    {"cB_StdSDF", "Shape diameter values are not computed here: they come from another tool as "
                  "<model>.sdf.txt beside the model (read by SDF(kD)). This box is only printed."},
    {"cB_StdAGD", "Calc. Std. Feature writes the average geodesic distance of every triangle to <model>.agd.txt."},
    {"cB_StdCG", "Calc. Std. Feature writes the conformal factor of every triangle to <model>.cg.txt."},
    {"cB_StdGauCurv", "Gaussian curvature is not computed here: it comes from another tool as "
                      "<model>.gcurv.txt beside the model (read by GCurv(kD)). This box is only printed."},
    {"cB_StdSC", "Calc. Std. Feature writes the shape context (5 x 6 bins) of every triangle to "
                 "<model>_stdsc_30.txt."},
    {"cB_StdUR", "Calc. Std. Feature writes the up-right distance of every triangle to <model>.ur.txt."},
    {"cB_URAxis", "The axis that points up for the up-right distance."},
    {"pB_CalcStdFeature", "Computes the checked standard features for every loaded mesh and writes their files "
                          "beside the models."},
    {"lE_DimPtchFeature", "Bins of the patch histograms (below 1 or not a number: 100)."},
    {"cB_PtchSDF", "Patch histograms of <model>.sdf.txt (from another tool) to <model>_<P>_logsdf_<k>.txt."},
    {"cB_PtchLPS", "Linear, planar and spherical shape of every patch to <model>_<P>_lps_3.txt."},
    {"cB_PtchAGD", "Patch histograms of <model>.agd.txt to <model>_<P>_logagd_<k>.txt."},
    {"cB_PtchUR", "Patch histograms of <model>.ur.txt to <model>_<P>_ur_<k>.txt."},
    {"cB_PtchGauCurv", "Patch histograms of <model>.gcurv.txt (from another tool) to <model>_<P>_curv_<k>.txt."},
    {"cB_PtchSC", "Not available: the standard shape context is per triangle (Calc. Std. Feature's SC)."},
    {"cB_PtchCG", "Patch histograms of <model>.cg.txt to <model>_<P>_cg_<k>.txt."},
    {"cB_PtchGraph", "The patch adjacency graph to <model>_<P>.pc."},
    {"cB_PtchMR", "The minimal rule graph from <model>.mincurv (from another tool) to <model>_<P>.mr."},
    {"pB_CalcPtchFeature", "Computes the checked patch features for every mesh with patches (Load Patch, or "
                           "Load model from: Patch) and writes their files beside the models."},
    {"cB_Normalize", "Tri-Load standardises the values before showing them."},
    {"pB_LoadTriFeature", "Shows a file of one value per triangle as colours on the current mesh, with a "
                          "legend of the value range. Writes nothing."},
    {"cB_NormStyle", "Not available in the panel: how Vrt-Load scales values (plexo-batch vrt-load "
                     "--norm-style)."},
    {"pB_LoadVrtFeature", "Not available in the panel: shows one value per vertex as colours (plexo-batch "
                          "vrt-load)."},
    {"cB_AutoStdFeature", "Auto-Calc. runs Calc. Std. Feature with the boxes above."},
    {"cB_AutoPtchFeature", "Auto-Calc. runs Calc Patch-based Feature with the boxes above."},
    {"pB_AutoCalcFeature", "Runs the checked groups (Std., Patch-based) one after the other."},
    // Tab "Others".
    {"pB_LoadFeatureData", "Loads value files (one per model) as data sets for feature alignment."},
    {"pB_AlignFeature", "Aligns the loaded data sets' value distributions with Gaussian mixtures."},
    {"pB_SaveNewData", "Writes the aligned values as <prefix>_0.txt, <prefix>_1.txt, ... for the prefix you "
                       "choose."},
    {"cB_SaveModel", "Open Tri-Mesh also writes every loaded model as <model>.obj beside it."},
    {"cB_RefinePatch", "Load Patch and Load model from: Patch merge tiny patches and write <model>_<K>.txt."},
    {"pB_PtchGraph", "Does nothing."},
    {"pB_ModelNames", "Writes modelnames.txt (name and patch count of each model with patches) in the first "
                      "model's folder."},
    {"cB_ChangeAxis", "Change Axis swaps the coordinates From and To of the current model."},
    {"cB_ChangeAxisFrom", "The first coordinate Change Axis swaps."},
    {"cB_ChangeAxisTo", "The second coordinate Change Axis swaps."},
    {"cB_ChangeDir", "Change Axis also negates the coordinate chosen beside."},
    {"cB_ChangeDirAxis", "The coordinate Change Direction negates."},
    {"pB_ChangeOrient", "Reverses every triangle of the current model (in memory; Save Model writes it)."},
    {"pB_ChangeAxis", "Swaps and negates coordinates of the current model as the boxes say (in memory; Save "
                      "Model writes it)."},
    {"cB_SaveTriSegAll", "Save Tri Seg Auto works on every model, not only the current one."},
    {"pB_SaveTriSeg_Auto", "Writes each model's labels to its remembered segmentation file with .txt -> .seg."},
    {"cB_SaveSegGraphAll", "Save Seg Graph works on every model, not only the current one."},
    {"pB_SaveSegGraph_Auto", "Numbers each model's label regions and writes the segment graph to its remembered "
                             "file with .txt -> .sc."},
    {"pB_SaveLearningLabel", "Writes <model>_labels.txt for every model."},
    // Tab "CVT".
    {"pB_LoadSmpPts", "Collects sample-point files (.pts) for Save File; a box counts the files collected."},
    {"pB_SaveFileForCVT", "For every collected X.pts, loads X_normalized.obj and writes X.cvt beside X.pts."},
};

}  // namespace

// Runs over kTips in table order; findChild searches recursively and returns the first matching
// descendant, so a name used by two widgets sets the tip on only one of them. When the same name
// appears twice in the table, the later entry's text is the one left on the widget. A tool tip set
// elsewhere before this call is replaced for every widget named in the table.
void SetPanelToolTips(CoSegPanel& panel)
{
    // Without a translator installed translate returns the English text unchanged, so the tips
    // always show something.
    for (const Tip& tip : kTips)
        if (auto* widget = panel.findChild<QWidget*>(QLatin1String(tip.widget)))
            widget->setToolTip(QCoreApplication::translate("PanelToolTips", tip.text));
}
