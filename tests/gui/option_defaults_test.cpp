// One source of defaults: every panel widget that stands for a batch option
// starts in the state of that option's batch default (which --help prints),
// and every batch option of a panel command has its widget here. A command
// that adds options adds its rows to kWidgetOptions.
#include "app/CoSegPanel.h"
#include "batch/BatchCommand.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>

namespace {

// One row ties a batch option to the panel widget that stands for it. Both tests read the table:
// one checks each row's widget against the batch default, and the other checks that every panel
// option has a row.
struct WidgetOption {
    const char* command;  // batch command
    const char* option;   // its option, without "--"
    const char* widget;   // the panel widget's object name
};

// Each row becomes one data row of widgetStartsAtTheBatchDefault. A widget may appear under
// several commands, such as cB_RefinePatch for load-patch and load-model-with-patch, or cB_CompAll
// for calc-sdf, calc-gcurv and calc-curvatures. Its one starting state must then match every one
// of those defaults. Rows must use the exact command and option names of AllBatchCommands(), or
// findOption returns null and the row fails.
const WidgetOption kWidgetOptions[] = {
    {"open-tri-mesh", "save-model-in-obj", "cB_SaveModel"},
    {"overseg", "patches", "lE_OverSeg_NumPatch"},
    {"overseg", "boundary-option", "cB_OverSeg_BoundaryOpt"},
    {"overseg", "patch-refinement", "cB_OverSeg_PatchRefine"},
    {"overseg", "all", "cB_OverSeg_All"},
    {"cosegment", "parts", "lE_CoSeg_NumParts"},
    {"cosegment", "bins", "lE_CoSeg_Bins"},
    {"cosegment", "sdf", "cB_CoSegSDF"},
    {"cosegment", "agd", "cB_CoSegAGD"},
    {"cosegment", "gcurv", "cB_CoSegGCurv"},
    {"cosegment", "cg", "cB_CoSegCG"},
    {"cosegment", "value-files", "cB_CoSegValueFiles"},
    {"load-patch", "refine-patch", "cB_RefinePatch"},
    {"load-model-with-patch", "refine-patch", "cB_RefinePatch"},
    {"save-tri-seg-auto", "all", "cB_SaveTriSegAll"},
    {"save-seg-graph-auto", "all", "cB_SaveSegGraphAll"},
    {"ptchidx", "save-seg-idx", "cB_SaveSegIdx"},
    {"ptchidx", "ptchidx2segidx", "cB_SavePtchIdx2SegIdx"},
    {"ptchidx", "save-seg-graph", "cB_SaveSegGraph"},
    {"segidx", "save-seg-idx", "cB_SaveSegIdx"},
    {"segidx", "save-seg-graph", "cB_SaveSegGraph"},
    {"calc-std-feature", "sdf", "cB_StdSDF"},
    {"calc-std-feature", "gcurv", "cB_StdGauCurv"},
    {"calc-std-feature", "agd", "cB_StdAGD"},
    {"calc-std-feature", "sc", "cB_StdSC"},
    {"calc-std-feature", "cg", "cB_StdCG"},
    {"calc-std-feature", "ur", "cB_StdUR"},
    {"calc-std-feature", "ur-axis", "cB_URAxis"},
    {"calc-ptch-feature", "dim", "lE_DimPtchFeature"},
    {"calc-ptch-feature", "sdf", "cB_PtchSDF"},
    {"calc-ptch-feature", "lps", "cB_PtchLPS"},
    {"calc-ptch-feature", "gcurv", "cB_PtchGauCurv"},
    {"calc-ptch-feature", "agd", "cB_PtchAGD"},
    {"calc-ptch-feature", "sc", "cB_PtchSC"},
    {"calc-ptch-feature", "cg", "cB_PtchCG"},
    {"calc-ptch-feature", "ur", "cB_PtchUR"},
    {"calc-ptch-feature", "graph", "cB_PtchGraph"},
    {"calc-ptch-feature", "mr", "cB_PtchMR"},
    {"auto-calc", "std", "cB_AutoStdFeature"},
    {"auto-calc", "patch-based", "cB_AutoPtchFeature"},
    {"auto-calc", "std-sdf", "cB_StdSDF"},
    {"auto-calc", "std-gcurv", "cB_StdGauCurv"},
    {"auto-calc", "std-agd", "cB_StdAGD"},
    {"auto-calc", "std-sc", "cB_StdSC"},
    {"auto-calc", "std-cg", "cB_StdCG"},
    {"auto-calc", "std-ur", "cB_StdUR"},
    {"auto-calc", "std-ur-axis", "cB_URAxis"},
    {"auto-calc", "ptch-dim", "lE_DimPtchFeature"},
    {"auto-calc", "ptch-sdf", "cB_PtchSDF"},
    {"auto-calc", "ptch-lps", "cB_PtchLPS"},
    {"auto-calc", "ptch-gcurv", "cB_PtchGauCurv"},
    {"auto-calc", "ptch-agd", "cB_PtchAGD"},
    {"auto-calc", "ptch-sc", "cB_PtchSC"},
    {"auto-calc", "ptch-cg", "cB_PtchCG"},
    {"auto-calc", "ptch-ur", "cB_PtchUR"},
    {"auto-calc", "ptch-graph", "cB_PtchGraph"},
    {"auto-calc", "ptch-mr", "cB_PtchMR"},
    {"tri-load", "norm", "cB_Normalize"},
    {"vrt-load", "norm-style", "cB_NormStyle"},
    {"change-axis", "change-axis", "cB_ChangeAxis"},
    {"change-axis", "from", "cB_ChangeAxisFrom"},
    {"change-axis", "to", "cB_ChangeAxisTo"},
    {"change-axis", "change-direction", "cB_ChangeDir"},
    {"change-axis", "direction-axis", "cB_ChangeDirAxis"},
    {"calc-sdf", "rays", "lE_CompRays"},
    {"calc-sdf", "all", "cB_CompAll"},
    {"calc-gcurv", "all", "cB_CompAll"},
    {"calc-curvatures", "all", "cB_CompAll"},
    {"evaluate", "truth", "lE_TruthFolder"},
};

// Commands without a panel widget behind their options.
bool isBatchOnly(const BatchCommand& command)
{
    // rfind from position 0 is a prefix test. It is true only when guiCommand begins with "(batch
    // only)". An empty guiCommand gives false, so that command is treated as a panel command and
    // its options need rows.
    return command.guiCommand.rfind("(batch only)", 0) == 0;
}

// A linear scan over every command and its options that returns the first match. It gives null
// when either name is absent, which the test reports as "no such batch option".
const OptionSpec* findOption(const std::string& command, const std::string& option)
{
    for (const BatchCommand& c : AllBatchCommands())
        if (c.name == command)
            for (const OptionSpec& o : c.options)
                if (o.name == option)
                    return &o;
    return nullptr;
}

// Converts a std::string, read as UTF-8, to a QString for QCOMPARE and failure messages.
QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

}  // namespace

class OptionDefaultsTest : public QObject {
    Q_OBJECT

private slots:
    void widgetStartsAtTheBatchDefault_data();
    void widgetStartsAtTheBatchDefault();
    void everyPanelOptionHasItsWidget();
};

// Adds one data row per table entry, named "command --option", for example "overseg --patches".
void OptionDefaultsTest::widgetStartsAtTheBatchDefault_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("widget");
    for (const WidgetOption& row : kWidgetOptions)
        QTest::addRow("%s --%s", row.command, row.option) << row.command << row.option << row.widget;
}

// A fresh CoSegPanel is built for each row, so earlier rows cannot leave a widget in a changed
// state. The widget is found by object name anywhere under the panel.
void OptionDefaultsTest::widgetStartsAtTheBatchDefault()
{
    QFETCH(QString, command);
    QFETCH(QString, option);
    QFETCH(QString, widget);
    const OptionSpec* batchOption = findOption(command.toStdString(), option.toStdString());
    QVERIFY2(batchOption, "no such batch option");
    CoSegPanel panel;
    QWidget* w = panel.findChild<QWidget*>(widget);
    QVERIFY2(w, "no such panel widget");

    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        QCOMPARE(batchOption->kind, OptionSpec::Kind::Flag);
        // A check box must stand for a Flag option. It starts checked exactly when the default
        // string is "1"; any other default, such as "0" or "", means unchecked.
        QCOMPARE(CoSegPanel::isChecked(box), batchOption->defaultValue == "1");
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        QCOMPARE(batchOption->kind, OptionSpec::Kind::Value);
        QCOMPARE(edit->text(), qs(batchOption->defaultValue));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // A combo box must show the default as its current text, and its items must equal
        // allowedValues in the same order and count.
        QCOMPARE(batchOption->kind, OptionSpec::Kind::Value);
        QCOMPARE(combo->currentText(), qs(batchOption->defaultValue));
        QStringList allowed;
        for (const std::string& value : batchOption->allowedValues)
            allowed << qs(value);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, allowed);
    } else {
        // Any other widget type fails the row, so a new widget kind needs its own branch here.
        QFAIL("the widget is neither a check box, a line edit nor a combo box");
    }
}

// The reverse direction: every option of each panel command must have a row. Whether the row's
// widget exists is checked by the data-driven test, not here.
void OptionDefaultsTest::everyPanelOptionHasItsWidget()
{
    for (const BatchCommand& command : AllBatchCommands()) {
        if (isBatchOnly(command))
            continue;
        for (const OptionSpec& option : command.options) {
            bool listed = false;
            // The loop ORs over the whole table with no early exit, so any one matching row is
            // enough.
            for (const WidgetOption& row : kWidgetOptions)
                listed = listed || (command.name == row.command && option.name == row.option);
            // The message names the missing pair, for example "overseg --patches has no row in
            // kWidgetOptions".
            QVERIFY2(listed, qPrintable(qs(command.name + " --" + option.name + " has no row in kWidgetOptions")));
        }
    }
}

QTEST_MAIN(OptionDefaultsTest)
#include "option_defaults_test.moc"
