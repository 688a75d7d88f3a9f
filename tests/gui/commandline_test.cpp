// The plexo program itself: started with file names, it opens them as
// File > Open Tri-Mesh would once its window is up; unsupported names stop
// the loading as they do in the dialog. The program runs under the same
// display as the test and is terminated by the test.
#include "gui/support/GuiTestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class CommandLineTest : public QObject {
    Q_OBJECT

private:
    QString m_program;

    // Starts plexo with `args` (standard output line-buffered, so its
    // console lines arrive while it runs) and returns everything it printed
    // once `expected` appeared, or after a timeout.
    QString runUntil(const QStringList& args, const QString& expected, int timeoutMs = 20000)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("stdbuf"), QStringList{"-oL", m_program} + args);
        if (!process.waitForStarted(10000))
            return QStringLiteral("<did not start>");
        QString output;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs && !output.contains(expected) &&
               process.state() == QProcess::Running) {
            process.waitForReadyRead(200);
            output += QString::fromLocal8Bit(process.readAll());
        }
        // Give a few more lines (e.g. later files) the chance to arrive.
        process.waitForReadyRead(500);
        output += QString::fromLocal8Bit(process.readAll());
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
        return output;
    }

private slots:
    void initTestCase()
    {
        m_program = QCoreApplication::applicationDirPath() + QStringLiteral("/plexo");
        if (!QFileInfo(m_program).isExecutable())
            QSKIP("the plexo program is not built beside the tests");
        if (QStandardPaths::findExecutable(QStringLiteral("stdbuf")).isEmpty())
            QSKIP("stdbuf (coreutils) is needed to read plexo's console while it runs");
    }

    void filesOnTheCommandLineAreOpened()
    {
        QTemporaryDir dir;
        const QString a = guitest::writeTetrahedronOff(dir.path(), "a.off");
        const QString b = guitest::writeCubeOff(dir.path(), "b.off");
        const QString output = runUntil({a, b}, QStringLiteral("File name: \"b\""));
        QCOMPARE(output.count(QStringLiteral("Load TRIANGULAR MESH successfully!")), 2);
        QVERIFY(output.indexOf(QStringLiteral("\"a\"")) < output.indexOf(QStringLiteral("\"b\"")));
    }

    void unsupportedNameStopsTheRest()
    {
        QTemporaryDir dir;
        const QString a = guitest::writeTetrahedronOff(dir.path(), "a.off");
        const QString b = guitest::writeCubeOff(dir.path(), "b.off");
        const QString output = runUntil({a, QStringLiteral("notes.txt"), b}, QStringLiteral("File name: \"a\""));
        QCOMPARE(output.count(QStringLiteral("Load TRIANGULAR MESH successfully!")), 1);
        QVERIFY(!output.contains(QStringLiteral("\"b\"")));
    }
};

QTEST_MAIN(CommandLineTest)
#include "commandline_test.moc"
