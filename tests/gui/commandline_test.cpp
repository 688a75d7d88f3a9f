// The plexo program itself: started with file names, it opens them as
// File > Open Tri-Mesh would once its window is up; unsupported names stop
// the loading as they do in the dialog; --help and --version print without a
// window and an unknown option ends it with status 2. The program runs
// under the same display as the test (with the test's settings folder) and
// is terminated by the test.
#include "app/CommandLine.h"
#include "gui/support/GuiTestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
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

    // Options end the program before any window: a display is not needed.
    void helpVersionAndUnknownOptions()
    {
        struct Case {
            QStringList args;
            int status;
            const char* out;  // start of standard output
            const char* err;  // part of standard error
        };
        const Case cases[] = {
            {{"--version"}, 0, "plexo 1.0\n", ""},
            {{"--help"}, 0, "Usage: plexo [--help | --version] [--] [FILE]...", ""},
            {{"-h", "a.off"}, 0, "Usage: plexo", ""},
            {{"--bogus"}, 2, "", "plexo: unknown option '--bogus'"},
            {{"a.off", "-x"}, 2, "", "unknown option '-x'"},
        };
        for (const Case& c : cases) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("DISPLAY"));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            process.setProcessEnvironment(env);
            process.start(m_program, c.args);
            QVERIFY(process.waitForFinished(20000));
            const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
            const QString err = QString::fromLocal8Bit(process.readAllStandardError());
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QVERIFY2(process.exitCode() == c.status, qPrintable(c.args.join(' ') + ": " + err));
            QVERIFY2(!*c.out || out.startsWith(QLatin1String(c.out)), qPrintable(c.args.join(QLatin1Char(' ')) + ": " + out + err));
            QVERIFY2(err.contains(QLatin1String(c.err)), qPrintable(err));
            if (c.status == 0)
                QVERIFY(err.isEmpty());
        }
    }

    void parsingKeepsFilesAndQtOptions()
    {
        const CommandLine files = ParseCommandLine({"a.off", "-platform", "offscreen", "-style=fusion", "--",
                                                    "-b.off"});
        QVERIFY(files.action == CommandLine::Action::Run);
        QCOMPARE(files.files, (std::vector<std::string>{"a.off", "-b.off"}));
        QVERIFY(ParseCommandLine({"--version", "--bogus"}).action == CommandLine::Action::Version);
        QVERIFY(ParseCommandLine({"-"}).action == CommandLine::Action::Run);
        const CommandLine bad = ParseCommandLine({"--verbose"});
        QVERIFY(bad.action == CommandLine::Action::Error);
        QCOMPARE(QString::fromStdString(bad.error), QStringLiteral("unknown option '--verbose'"));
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
