/*
 * Keeps the workbench's remembered state in QSettings under fixed keys: the recent-file list as
 * two parallel string lists, one folder per dialog key, the main window's geometry and dock state,
 * and the panel's widget states under a "panel" group. Every function builds its own QSettings
 * through settings(), so calls share nothing but the stored values. Recent files are read back,
 * edited as a list and written whole by storeRecent. Panel options pass through captureWidgets and
 * applyWidgets, which map each named widget to one QVariant.
 */
#include "app/AppSettings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

namespace AppSettings {

namespace {

// The two recent-file lists share indexes: entry i of kinds describes entry i of paths.
const QString kRecentPaths = QStringLiteral("recent/paths");
const QString kRecentKinds = QStringLiteral("recent/kinds");
// Prefixes: a dialog key k is stored as "folders/k", and a panel widget named n as "panel/n".
const QString kFolders = QStringLiteral("folders/");
const QString kGeometry = QStringLiteral("window/geometry");
const QString kState = QStringLiteral("window/state");
const QString kPanel = QStringLiteral("panel/");
// Bumped when the docks change so much that an older layout would not fit.
constexpr int kLayoutVersion = 1;

// Each function opens this anew, with fixed organization and application names, so every call sees
// the same store.
QSettings settings()
{
    return QSettings(QStringLiteral("Plexo"), QStringLiteral("plexo"));
}

// Writes both lists whole, replacing what was there. A point cloud is written as "ptcloud",
// anything else as "trimesh".
void storeRecent(QSettings& s, const QList<RecentFile>& files)
{
    QStringList paths, kinds;
    for (const RecentFile& f : files) {
        paths << f.path;
        kinds << (f.kind == OpenKind::PtCloud ? QStringLiteral("ptcloud") : QStringLiteral("trimesh"));
    }
    s.setValue(kRecentPaths, paths);
    s.setValue(kRecentKinds, kinds);
}

}  // namespace

QList<RecentFile> recentFiles()
{
    QSettings s = settings();
    const QStringList paths = s.value(kRecentPaths).toStringList();
    const QStringList kinds = s.value(kRecentKinds).toStringList();
    QList<RecentFile> files;
    // Stops at kMaxRecentFiles even if more are stored. It skips empty paths but keeps i on the
    // stored index, so kinds stay paired with their paths. Example: paths [a, "", b] with kinds
    // [ptcloud] give a as a point cloud and b as a triangle mesh, since index 2 has no kind.
    for (int i = 0; i < paths.size() && files.size() < kMaxRecentFiles; ++i) {
        if (paths[i].isEmpty())
            continue;
        RecentFile f;
        f.path = paths[i];
        f.kind = i < kinds.size() && kinds[i] == QLatin1String("ptcloud") ? OpenKind::PtCloud : OpenKind::TriMesh;
        files << f;
    }
    return files;
}

void addRecentFile(const QString& path, OpenKind kind)
{
    // Stored as absolute, so the same file reached by two relative paths counts once.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QList<RecentFile> files = recentFiles();
    // Drops any earlier entry of this path before putting it first; a reopened file moves to the
    // top, and no path appears twice.
    files.erase(std::remove_if(files.begin(), files.end(), [&](const RecentFile& f) { return f.path == absolute; }),
                files.end());
    files.prepend(RecentFile{absolute, kind});
    // Prepending can make eleven entries; the oldest are dropped.
    while (files.size() > kMaxRecentFiles)
        files.removeLast();
    QSettings s = settings();
    storeRecent(s, files);
}

void removeRecentFile(const QString& path)
{
    QList<RecentFile> files = recentFiles();
    // Compares the path as given with the stored absolute paths.
    files.erase(std::remove_if(files.begin(), files.end(), [&](const RecentFile& f) { return f.path == path; }),
                files.end());
    QSettings s = settings();
    storeRecent(s, files);
}

QString startFolder(const QString& key)
{
    const QString folder = settings().value(kFolders + key).toString();
    // Falls back to "." when no folder is stored or the stored one is no longer a directory.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QStringLiteral(".");
}

void rememberFolder(const QString& key, const QString& chosenPath)
{
    // An empty path leaves the stored folder as it was.
    if (chosenPath.isEmpty())
        return;
    QSettings s = settings();
    // absolutePath is the folder holding the path: for "/data/m/a.off" that is "/data/m".
    s.setValue(kFolders + key, QFileInfo(chosenPath).absolutePath());
}

void saveWindowLayout(const QMainWindow& window)
{
    QSettings s = settings();
    s.setValue(kGeometry, window.saveGeometry());
    // The state is tagged with kLayoutVersion. restoreState refuses a state saved under another
    // version, which leaves the docks as built.
    s.setValue(kState, window.saveState(kLayoutVersion));
}

bool restoreWindowLayout(QMainWindow& window)
{
    QSettings s = settings();
    const QByteArray geometry = s.value(kGeometry).toByteArray();
    const QByteArray state = s.value(kState).toByteArray();
    // False only when neither value was ever stored; otherwise true, whatever restoreGeometry and
    // restoreState report.
    if (geometry.isEmpty() && state.isEmpty())
        return false;
    if (!geometry.isEmpty())
        window.restoreGeometry(geometry);
    if (!state.isEmpty())
        window.restoreState(state, kLayoutVersion);
    return true;
}

WidgetStates captureWidgets(const QWidget& root)
{
    WidgetStates states;
    // findChildren searches the whole subtree, so widgets inside group boxes, tabs and scroll
    // areas are found. Unnamed widgets could not be matched on restore, so they are skipped.
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty())
            continue;
        // The order of the casts matters. A combo box's inner line edit matches QLineEdit and is
        // skipped there, so the combo box itself is saved by its text.
        if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            // Plain push buttons carry no state; only checkable ones are saved.
            if (button->isCheckable())
                states.insert(name, button->isChecked());
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            // A combo box's own line edit is the combo box's.
            if (!qobject_cast<const QComboBox*>(w->parentWidget()))
                states.insert(name, edit->text());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            // Saved by text, not index, so a reordered item list still restores the same choice.
            states.insert(name, combo->currentText());
        } else if (const auto* spin = qobject_cast<const QSpinBox*>(w)) {
            states.insert(name, spin->value());
        } else if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(w)) {
            states.insert(name, spin->value());
        } else if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) {
            states.insert(name, tabs->currentIndex());
        }
    }
    return states;
}

void applyWidgets(QWidget& root, const WidgetStates& states)
{
    for (QWidget* w : root.findChildren<QWidget*>()) {
        const auto it = states.constFind(w->objectName());
        // Skips widgets the map does not name and widgets disabled under root; those keep the
        // state the program gave them.
        if (w->objectName().isEmpty() || it == states.constEnd() || !w->isEnabledTo(&root))
            continue;
        const QVariant& value = it.value();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->isCheckable())
                button->setChecked(value.toBool());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (!qobject_cast<QComboBox*>(w->parentWidget()))
                edit->setText(value.toString());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // An item text that is no longer listed gives -1 and leaves the box as it is.
            const int index = combo->findText(value.toString());
            if (index >= 0)
                combo->setCurrentIndex(index);
        } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            // The spin box clamps the value to its range when it is set.
            spin->setValue(value.toInt());
        } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
            spin->setValue(value.toDouble());
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            const int index = value.toInt();
            // A saved page index beyond the current tab count is ignored.
            if (index >= 0 && index < tabs->count())
                tabs->setCurrentIndex(index);
        }
    }
}

void savePanelOptions(const QWidget& panel)
{
    QSettings s = settings();
    // Clears the whole group first, so keys of widgets that no longer exist, or have lost their
    // name, do not linger.
    s.remove(QStringLiteral("panel"));
    const WidgetStates states = captureWidgets(panel);
    for (auto it = states.constBegin(); it != states.constEnd(); ++it)
        s.setValue(kPanel + it.key(), it.value());
}

bool restorePanelOptions(QWidget& panel)
{
    QSettings s = settings();
    // The keys within the group are the widget names, so they match objectName directly in
    // applyWidgets.
    s.beginGroup(QStringLiteral("panel"));
    const QStringList keys = s.childKeys();
    // An empty group means nothing was saved; the panel keeps its built states.
    if (keys.isEmpty())
        return false;
    WidgetStates states;
    for (const QString& key : keys)
        states.insert(key, s.value(key));
    s.endGroup();
    applyWidgets(panel, states);
    return true;
}

}  // namespace AppSettings
