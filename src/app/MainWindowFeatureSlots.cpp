// The panel's "Features" tab: standard and patch features, the automatic run
// of both, and loading values for display. Each slot reads its widgets into
// the command's options, asks for a file where the command needs one, runs
// the workbench command and repaints; the console lines come from the
// workbench.
#include "app/MainWindow.h"

#include "app/CoSegPanel.h"
#include "app/AppSettings.h"
#include "app/EngineNames.h"
#include "view/GLArea.h"
#include "workbench/FeatureCommands.h"
#include "workbench/SegCommandSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

namespace {

// Triangle feature files are offered only as .txt; the string goes through tr() when the dialog is
// built.
const char* const kTriFeatureFilter = "All Support Formats (*.txt);;";
// Vertex feature files come as minimal or maximal curvature files; with no preselected filter
// passed, the dialog starts on the first entry.
const char* const kVrtFeatureFilter = "Minimal Curvature Files (*.mincurv);;Maximal Curvature Files (*.maxcurv);;";

// Copies each standard-feature check box into its flag. The up-right axis combo's text goes to
// ParseUpRightAxis together with the field to fill, so that field starts from the option's default
// value.
CalcStdFeatureOptions readStdOptions(const CoSegPanel& panel)
{
    CalcStdFeatureOptions options;
    options.sdf = CoSegPanel::isChecked(panel.cB_StdSDF);
    options.gcurv = CoSegPanel::isChecked(panel.cB_StdGauCurv);
    options.agd = CoSegPanel::isChecked(panel.cB_StdAGD);
    options.sc = CoSegPanel::isChecked(panel.cB_StdSC);
    options.cg = CoSegPanel::isChecked(panel.cB_StdCG);
    options.ur = CoSegPanel::isChecked(panel.cB_StdUR);
    ParseUpRightAxis(panel.cB_URAxis->currentText().toStdString(), options.urAxis);
    return options;
}

CalcPtchFeatureOptions readPtchOptions(const CoSegPanel& panel)
{
    CalcPtchFeatureOptions options;
    // The text is upper-cased before ParseFeatureDimension, so a lower-case entry reads the same
    // as an upper-case one.
    options.dim = ParseFeatureDimension(panel.lE_DimPtchFeature->text().toUpper().toStdString());
    options.sdf = CoSegPanel::isChecked(panel.cB_PtchSDF);
    options.lps = CoSegPanel::isChecked(panel.cB_PtchLPS);
    options.gcurv = CoSegPanel::isChecked(panel.cB_PtchGauCurv);
    options.agd = CoSegPanel::isChecked(panel.cB_PtchAGD);
    options.sc = CoSegPanel::isChecked(panel.cB_PtchSC);
    options.cg = CoSegPanel::isChecked(panel.cB_PtchCG);
    options.ur = CoSegPanel::isChecked(panel.cB_PtchUR);
    options.graph = CoSegPanel::isChecked(panel.cB_PtchGraph);
    options.mr = CoSegPanel::isChecked(panel.cB_PtchMR);
    return options;
}

}  // namespace

// Sets every feature widget from default-constructed option structs, so the panel starts by
// showing what the commands would use untouched. The combo texts come from UpRightAxisText and
// NormStyleText, the counterparts of the Parse functions that read them back. It dereferences
// m_panel, so createCoSegPanel calls it only after the panel exists.
void MainWindow::initFeatureWidgets()
{
    CoSegPanel& p = *m_panel;
    const CalcStdFeatureOptions standard;
    p.cB_StdSDF->setChecked(standard.sdf);
    p.cB_StdGauCurv->setChecked(standard.gcurv);
    p.cB_StdAGD->setChecked(standard.agd);
    p.cB_StdSC->setChecked(standard.sc);
    p.cB_StdCG->setChecked(standard.cg);
    p.cB_StdUR->setChecked(standard.ur);
    p.cB_URAxis->setCurrentText(QString::fromLatin1(UpRightAxisText(standard.urAxis)));

    const CalcPtchFeatureOptions ptch;
    // The dimension is written as a plain decimal number, which readPtchOptions later parses back
    // through ParseFeatureDimension.
    p.lE_DimPtchFeature->setText(QString::number(ptch.dim));
    p.cB_PtchSDF->setChecked(ptch.sdf);
    p.cB_PtchLPS->setChecked(ptch.lps);
    p.cB_PtchGauCurv->setChecked(ptch.gcurv);
    p.cB_PtchAGD->setChecked(ptch.agd);
    p.cB_PtchSC->setChecked(ptch.sc);
    p.cB_PtchCG->setChecked(ptch.cg);
    p.cB_PtchUR->setChecked(ptch.ur);
    p.cB_PtchGraph->setChecked(ptch.graph);
    p.cB_PtchMR->setChecked(ptch.mr);

    const AutoCalcFeatureOptions autoCalc;
    p.cB_AutoStdFeature->setChecked(autoCalc.standard);
    p.cB_AutoPtchFeature->setChecked(autoCalc.patchBased);

    // Temporary option objects serve only to fetch the defaults for the normalize box and the norm
    // style.
    p.cB_Normalize->setChecked(LoadTriFeatureOptions().normalize);
    p.cB_NormStyle->setCurrentText(QString::fromLatin1(NormStyleText(LoadVrtFeatureOptions().style)));
}

void MainWindow::coseg_calcStdFeature()
{
    // The options are read before runCommand, so the lambda captures finished values; it also
    // stores the command's result in the local so that afterSegCommand can read it.
    const CalcStdFeatureOptions options = readStdOptions(*m_panel);
    SegCommandResult result;
    runCommand(tr("Calc. Std. Feature"), [&] { return result = cmdCalcStdFeature(*m_workbench, options); });
    afterSegCommand(result);
}

void MainWindow::coseg_calcPtchFeature()
{
    const CalcPtchFeatureOptions options = readPtchOptions(*m_panel);
    SegCommandResult result;
    runCommand(tr("Calc Patch-based Feature"), [&] { return result = cmdCalcPtchFeature(*m_workbench, options); });
    afterSegCommand(result);
}

// Both feature sets are read whatever the two Auto boxes say; the command gets complete standard
// and patch options plus the two flags that choose which sets it runs.
void MainWindow::coseg_autoCalcFeature()
{
    AutoCalcFeatureOptions options;
    options.standard = CoSegPanel::isChecked(m_panel->cB_AutoStdFeature);
    options.patchBased = CoSegPanel::isChecked(m_panel->cB_AutoPtchFeature);
    options.standardFeatures = readStdOptions(*m_panel);
    options.patchFeatures = readPtchOptions(*m_panel);
    SegCommandResult result;
    runCommand(tr("Auto-Calc."), [&] { return result = cmdAutoCalcFeature(*m_workbench, options); });
    afterSegCommand(result);
}

// The dialog slot only picks a name; loadTriFeatureFile does the work and can also be called
// directly with a name.
void MainWindow::coseg_loadTriFeature()
{
    // No dialog without a mesh to show values on.
    if (!SegSupport::CurrentValidTriMesh(*m_workbench))
        return;
    const QString name = QFileDialog::getOpenFileName(this, tr("Load Feature File"), AppSettings::startFolder("triFeature"),
                                                      tr(kTriFeatureFilter));
    AppSettings::rememberFolder(QStringLiteral("triFeature"), name);
    loadTriFeatureFile(name);
}

void MainWindow::loadTriFeatureFile(const QString& fileName)
{
    // An empty name (a cancelled dialog) stops before any command runs; the mesh check is repeated
    // because callers may skip the dialog slot.
    if (fileName.isEmpty() || !SegSupport::CurrentValidTriMesh(*m_workbench))
        return;
    LoadTriFeatureOptions options;
    options.normalize = CoSegPanel::isChecked(m_panel->cB_Normalize);
    ValueLoadResult result;
    runCommand(tr("Tri-Load"), [&] { return result = cmdLoadTriFeature(*m_workbench, options, EngineName(fileName)); });
    afterSegCommand(result);
    // The legend is remembered only when the load succeeded, so a failed load leaves the
    // previously remembered legend in place.
    if (result.ok)
        rememberLegend(result.legend);
}

void MainWindow::coseg_loadVrtFeature()
{
    if (!SegSupport::CurrentValidTriMesh(*m_workbench))
        return;
    const QString name = QFileDialog::getOpenFileName(this, tr("Load Feature File"), AppSettings::startFolder("vrtFeature"),
                                                      tr(kVrtFeatureFilter));
    AppSettings::rememberFolder(QStringLiteral("vrtFeature"), name);
    loadVrtFeatureFile(name);
}

void MainWindow::loadVrtFeatureFile(const QString& fileName)
{
    if (fileName.isEmpty() || !SegSupport::CurrentValidTriMesh(*m_workbench))
        return;
    LoadVrtFeatureOptions options;
    // ParseNormStyle writes into options.style, which starts out holding the default style.
    ParseNormStyle(m_panel->cB_NormStyle->currentText().toStdString(), options.style);
    ValueLoadResult result;
    runCommand(tr("Vrt-Load"), [&] { return result = cmdLoadVrtFeature(*m_workbench, options, EngineName(fileName)); });
    afterSegCommand(result);
    if (result.ok)
        rememberLegend(result.legend);
}
