// Helpers shared by the GUI tests (see GuiTestSupport.h).
#include "gui/support/GuiTestSupport.h"

#include "app/MainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace guitest {

namespace {

// Every GUI test process keeps the workbench's settings in a folder of its
// own, made when the application object is: no test reads or writes the
// user's settings, and the programs a test starts inherit the folder.
void useTemporarySettings()
{
    // A function-local static, so the folder is made once, on the first call, and removed with its
    // contents at program exit; the XXXXXX is replaced by a unique suffix, so test processes
    // running side by side never share a folder.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/plexo-settings-XXXXXX"));
    // Both the native and the INI format are redirected, so a QSettings of either format made
    // later by the program lands in the same folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    // The environment variable is what programs started from the test inherit, and
    // settingsFolder() reads the path back from here.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
}

}  // namespace

// Registers the function to run while the application object is constructed, so the redirection is
// in place before any window or test reads settings.
Q_COREAPP_STARTUP_FUNCTION(useTemporarySettings)

QString settingsFolder()
{
    // Reads the variable set at startup; it is empty if the startup function has not run, for
    // example before the application object exists.
    return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
}

void clearSettings()
{
    // Clears every key of this organisation and application pair; the temporary QSettings writes
    // the change back when it is destroyed at the end of the statement.
    QSettings(QStringLiteral("Plexo"), QStringLiteral("plexo")).clear();
}

QString writeTextFile(const QString& dir, const QString& fileName, const QByteArray& content)
{
    const QString path = QDir(dir).filePath(fileName);
    QFile file(path);
    // The path is returned whether or not the open or the write succeeded, so a caller only
    // notices a failure when the file turns out to be missing.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
    return path;
}

QString writeTetrahedronOff(const QString& dir, const QString& fileName)
{
    return writeTextFile(dir, fileName,
                         "OFF\n4 4 0\n"
                         "0 0 0\n1 0 0\n0 1 0\n0 0 1\n"
                         "3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n");
}

QString writeCubeOff(const QString& dir, const QString& fileName)
{
    return writeTextFile(dir, fileName,
                         "OFF\n8 12 0\n"
                         "-1 -1 -1\n1 -1 -1\n1 1 -1\n-1 1 -1\n"
                         "-1 -1 1\n1 -1 1\n1 1 1\n-1 1 1\n"
                         "3 4 5 6\n3 4 6 7\n"   // front  (+z)
                         "3 0 2 1\n3 0 3 2\n"   // back   (-z)
                         "3 1 2 6\n3 1 6 5\n"   // right  (+x)
                         "3 0 4 7\n3 0 7 3\n"   // left   (-x)
                         "3 3 7 6\n3 3 6 2\n"   // top    (+y)
                         "3 0 1 5\n3 0 5 4\n"); // bottom (-y)
}

QString writePointGridOff(const QString& dir, const QString& fileName)
{
    // The header announces 36 vertices and no faces, matching the 6 x 6 loop below.
    QByteArray text = "OFF\n36 0 0\n";
    // Row-major points; z is ((i * j) % 3) * 0.1, so it takes only the values 0, 0.1 and 0.2: i =
    // 2, j = 2 gives 4 % 3 = 1, so z = 0.1, and i = 3, j = 1 gives 0.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            text += QByteArray::number(i) + ' ' + QByteArray::number(j) + ' ' +
                    QByteArray::number((i * j) % 3 * 0.1) + '\n';
    return writeTextFile(dir, fileName, text);
}

std::unique_ptr<MainWindow> showMainWindow()
{
    // Settings are cleared before the window is constructed, so anything the window reads while it
    // is being built already sees the cleared store.
    clearSettings();  // every test starts from the program's defaults
    auto window = std::make_unique<MainWindow>();
    window->show();
    // Waits in the event loop up to Qt Test's default timeout; a failure only warns and the window
    // is still returned.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("main window was not exposed");
    return window;
}

QTimer* answerNextModalDialog(const std::function<void(QWidget*)>& answer)
{
    // Parented to qApp, so a poller whose dialog never appears is still deleted when the
    // application ends.
    auto* poll = new QTimer(qApp);
    // A timer's events are delivered by whichever event loop is running, including the nested loop
    // of a dialog's exec(), so the poller fires while the dialog is open.
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        // Null until a modal widget is shown; non-modal windows are never picked up.
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        // Stopped before `answer` runs, because `answer` may itself spin an event loop, and a
        // running timer would then hand the same dialog to `answer` a second time; deleteLater is
        // used because this code runs inside the timer's own slot.
        poll->stop();
        poll->deleteLater();
        // Becomes null if `answer` causes the dialog to be deleted, so the check below never
        // touches a freed widget.
        QPointer<QWidget> guard(dialog);
        answer(dialog);
        // A check that failed inside `answer` must not leave the test
        // waiting on an open dialog.
        if (guard && guard->isVisible()) {
            // Only a QDialog can be rejected; any other kind of modal widget is left as it is.
            if (auto* box = qobject_cast<QDialog*>(guard.data()))
                box->reject();
        }
    });
    poll->start();
    // Callers may delete the poller to stop waiting only before it fires, since after firing it
    // deletes itself.
    return poll;
}

StdoutCapture::StdoutCapture()
{
    // QTemporaryFile is used only to obtain a unique name; auto-remove is off so the file survives
    // close(), and the destructor removes it.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/plexo-stdout-XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return;
    m_path = file.fileName();
    file.close();
    // Flushes stdio first, so text buffered before the capture still reaches the real console
    // rather than the file.
    std::fflush(stdout);
    // Keeps a copy of the console descriptor so the destructor can put it back on descriptor 1.
    m_savedFd = dup(STDOUT_FILENO);
    const int fd = open(QFile::encodeName(m_path).constData(), O_WRONLY | O_TRUNC);
    if (fd >= 0) {
        // After dup2, descriptor 1 itself refers to the file, so writes through stdio and direct
        // writes to descriptor 1 both land in it; the extra descriptor is then no longer needed.
        dup2(fd, STDOUT_FILENO);
        close(fd);
    }
}

StdoutCapture::~StdoutCapture()
{
    // Pending stdio output must reach the file before descriptor 1 is switched back, or it would
    // appear on the console after the capture.
    std::fflush(stdout);
    if (m_savedFd >= 0) {
        dup2(m_savedFd, STDOUT_FILENO);
        close(m_savedFd);
    }
    // m_path stays empty when no temporary file could be made, and then nothing is removed.
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

QString StdoutCapture::text()
{
    // Flushes stdio so text printed just before the call is already in the file when it is read.
    std::fflush(stdout);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readAll());
}

bool colorNear(const QColor& c, int r, int g, int b, int tolerance)
{
    // For example, c = (200, 100, 50) against (190, 110, 50) with tolerance 12 gives differences
    // of 10, 10 and 0, so the result is true.
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
           std::abs(c.blue() - b) <= tolerance;
}

}  // namespace guitest
