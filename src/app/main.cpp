// Process entry: the application "Plexo" and its main window. --help and
// --version print without opening a window; files named on the command line
// are opened as File > Open Tri-Mesh would open them, once the window is on
// screen.
#include "app/AppResources.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    // A redirected log shows each line as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "plexo: %s\n\n%s", line.error.c_str(), UsageText().c_str());
        return kExitUsageError;
    case CommandLine::Action::Run:
        break;
    }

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
    // Maximised, unless the last run ended in a window of its own size.
    if (!window.restoredUnmaximized())
        window.showMaximized();

    QStringList files;
    for (const std::string& file : line.files)
        files << QFile::decodeName(file.c_str());
    if (!files.isEmpty())
        QTimer::singleShot(0, &window, [&window, files] { window.openTriMeshFiles(files); });
    return app.exec();
}
