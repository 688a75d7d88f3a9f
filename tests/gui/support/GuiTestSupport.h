#pragma once
// Helpers shared by the GUI tests: small model files written into a scratch
// folder, a shown main window, console capture, and answering the modal
// dialogs a slot opens.

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class MainWindow;
class QTimer;

namespace guitest {

// Model files. Each returns the written file's path.
// A tetrahedron with 4 vertices and 4 outward-facing triangles.
QString writeTetrahedronOff(const QString& dir, const QString& fileName);
// An axis-aligned cube of side 2 centred at the origin, 8 vertices and 12
// outward-facing triangles; after loading its front face (+z) faces the
// camera and spans x, y in [-0.577, 0.577] (the model is scaled to a box
// diagonal of 2).
QString writeCubeOff(const QString& dir, const QString& fileName);
// A 6 x 6 grid of points (a point-cloud OFF file: vertices, no faces).
QString writePointGridOff(const QString& dir, const QString& fileName);
QString writeTextFile(const QString& dir, const QString& fileName, const QByteArray& content);

// A main window shown at its initial size and exposed on screen, made with
// no remembered settings (clearSettings()).
std::unique_ptr<MainWindow> showMainWindow();

// The workbench's settings live in a temporary folder of the test process
// (set up when the application object is made); clearSettings() forgets
// everything remembered there.
QString settingsFolder();
void clearSettings();

// Runs `answer` on the first modal dialog that opens from now on (polled
// from the event loop the dialog runs). `answer` gets the dialog widget; a
// dialog it leaves open is rejected.
// The returned poller deletes itself after answering; delete it to stop
// waiting for a dialog that should not come.
QTimer* answerNextModalDialog(const std::function<void(QWidget*)>& answer);

// Everything written to standard output (file descriptor 1) while alive.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    // What was written so far.
    QString text();

private:
    int m_savedFd = -1;
    QString m_path;
};

// True when every channel of `c` lies within `tolerance` of (r, g, b).
bool colorNear(const QColor& c, int r, int g, int b, int tolerance = 12);

}  // namespace guitest
