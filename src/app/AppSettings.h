#pragma once
// What the workbench remembers between runs, in QSettings (on Linux
// ~/.config/Plexo/plexo.conf; tests point QSettings elsewhere):
//
// - the last ten files opened (File > Open Recent), each with how it was
//   opened (triangle mesh or point cloud);
// - the last folder of each file dialog, by the dialog's key;
// - the window's geometry and its docks' layout (saved when it closes);
// - the co-segmentation panel's options (saved when the window closes),
//   read generically from the panel's widgets by object name: check boxes
//   and other checkable buttons, line edits, combo boxes (by item text),
//   spin boxes and the tab widget's page. Widgets added later are remembered
//   without more code; a disabled widget keeps the state the program gives
//   it.
//
// Every function opens the settings itself, so callers keep no object.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class QMainWindow;
class QWidget;

namespace AppSettings {

constexpr int kMaxRecentFiles = 10;

enum class OpenKind { TriMesh, PtCloud };

struct RecentFile {
    QString path;
    OpenKind kind = OpenKind::TriMesh;
};

// Most recent first, at most kMaxRecentFiles, no path twice.
QList<RecentFile> recentFiles();
void addRecentFile(const QString& path, OpenKind kind);
void removeRecentFile(const QString& path);

// The folder a dialog of `key` starts in: the folder of its last choice
// when that still exists, else "." (the working folder).
QString startFolder(const QString& key);
// Remembers the folder of `chosenPath` (a file or a save name) for `key`.
void rememberFolder(const QString& key, const QString& chosenPath);

void saveWindowLayout(const QMainWindow& window);
// False (nothing changed) when nothing was saved yet.
bool restoreWindowLayout(QMainWindow& window);

// The option widgets' states, by object name.
using WidgetStates = QMap<QString, QVariant>;
WidgetStates captureWidgets(const QWidget& root);
// Sets the enabled widgets under `root` that `states` names; others stay.
void applyWidgets(QWidget& root, const WidgetStates& states);

void savePanelOptions(const QWidget& panel);
// False when nothing was saved yet.
bool restorePanelOptions(QWidget& panel);

}  // namespace AppSettings
