// The "Computed here" group of the "Features" tab and the "Evaluation"
// group of the "Others" tab: each slot reads its widgets into the command's
// options and runs the workbench command; the console lines come from the
// workbench. Evaluate also shows its mean scores in the panel.
#include "app/MainWindow.h"

#include "app/CoSegPanel.h"
#include "app/EngineNames.h"
#include "workbench/ComputedFeatureCommands.h"
#include "workbench/EvaluateCommand.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

void MainWindow::coseg_computeFeatures()
{
    ComputedFeatureOptions options;
    options.sdf = CoSegPanel::isChecked(m_panel->cB_CompSDF);
    options.gcurv = CoSegPanel::isChecked(m_panel->cB_CompGCurv);
    options.curvatures = CoSegPanel::isChecked(m_panel->cB_CompCurvatures);
    options.rays = ParseRayCount(m_panel->lE_CompRays->text().toStdString());
    options.all = CoSegPanel::isChecked(m_panel->cB_CompAll);
    SegCommandResult result;
    runCommand(tr("Compute"), [&] { return result = cmdComputeFeatures(*m_workbench, options); });
    afterSegCommand(result);
}

void MainWindow::coseg_chooseTruthFolder()
{
    const QString start = m_panel->lE_TruthFolder->text().isEmpty() ? QStringLiteral(".")
                                                                     : m_panel->lE_TruthFolder->text();
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Ground-Truth Folder"), start);
    if (!folder.isEmpty())
        m_panel->lE_TruthFolder->setText(folder);
}

void MainWindow::coseg_evaluate()
{
    EvaluateOptions options;
    options.truthFolder = EngineName(m_panel->lE_TruthFolder->text().trimmed());
    EvaluateResult result;
    runCommand(tr("Evaluate"), [&] { return result = cmdEvaluate(*m_workbench, options); });
    QString summary = QString::fromStdString(result.Summary());
    if (!result.csvPath.empty())
        summary += tr(" (%1)").arg(QString::fromStdString(result.csvPath));
    m_panel->lb_EvalSummary->setText(summary);
    afterSegCommand(result);
}
