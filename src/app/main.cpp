// Process entry: the application "Plexo" and its main window. Files named on
// the command line are opened as File > Open Tri-Mesh would open them, once
// the window is on screen.
#include "app/AppResources.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

#include <clocale>

int main(int argc, char* argv[])
{
    // The icons are compiled into the static GUI library.
    plexoInitResources();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plexo"));
    // QApplication adopts the user's locale; in one with a decimal comma the
    // engine's "%f" reading and writing of model and value files would
    // change meaning. Numbers in files are always written with a point.
    std::setlocale(LC_NUMERIC, "C");

    MainWindow window;
    window.show();
    window.showMaximized();

    const QStringList files = QApplication::arguments().mid(1);
    if (!files.isEmpty())
        QTimer::singleShot(0, &window, [&window, files] { window.openTriMeshFiles(files); });
    return app.exec();
}
