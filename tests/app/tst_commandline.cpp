// The program as a shell runs it: --help and --version describe it without a display and open
// no window, and without a display it says so in one line and exits with a status, no abort.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const char* const kUsageLine = "Usage: orvex-config [Qt options]\n";
} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
  private slots:
    void run_data();
    void run();
};

void TestCommandLine::run_data() {
    QTest::addColumn<QStringList>("args");
    // Empty: no platform and no display at all, as on a server or in a bare console.
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString help = QString::fromLatin1(kUsageLine);
    const QString version = QStringLiteral("orvex-config " ORVEX_VERSION "\n");
    const QString noDisplay = QStringLiteral("orvex-config: needs a graphical session");
    const QString none;
    const QString offscreen = QStringLiteral("offscreen");
    QTest::newRow("--help, no display")
        << QStringList{QStringLiteral("--help")} << none << 0 << help << QString();
    QTest::newRow("-h, no display")
        << QStringList{QStringLiteral("-h")} << none << 0 << help << QString();
    QTest::newRow("--version, no display")
        << QStringList{QStringLiteral("--version")} << none << 0 << version << QString();
    // With a platform that would open the window, the options must still end at once.
    QTest::newRow("--help, offscreen")
        << QStringList{QStringLiteral("--help")} << offscreen << 0 << help << QString();
    QTest::newRow("--version after a Qt option")
        << QStringList{QStringLiteral("-platform"), offscreen, QStringLiteral("--version")} << none
        << 0 << version << QString();
    QTest::newRow("no display") << QStringList{} << none << 1 << QString() << noDisplay;
    QTest::newRow("xcb asked for, no display")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")} << none << 1 << QString()
        << noDisplay;
}

void TestCommandLine::run() {
    QFETCH(QStringList, args);
    QFETCH(QString, platform);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    // Should the window open after all, it opens on settings of its own.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ORVEX_CONFIG_PATH), args);
    // A window that opened runs on; that is a failure, not a hang of the test.
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished();
        QFAIL("still running after 10 s: it opened the window");
    }
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QString stdErr = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitCode(), status);
    const QString stdOut = QString::fromLocal8Bit(program.readAllStandardOutput());
    // The help is told by its first line; the version and silence are whole.
    if (out == QLatin1String(kUsageLine))
        QVERIFY2(stdOut.startsWith(out), qPrintable(stdOut));
    else
        QCOMPARE(stdOut, out);
    if (err.isEmpty()) {
        QCOMPARE(stdErr, QString());
    } else {
        QVERIFY2(stdErr.startsWith(err), qPrintable(stdErr));
        QCOMPARE(stdErr.count(QLatin1Char('\n')), 1);
        QVERIFY(stdErr.endsWith(QLatin1Char('\n')));
    }
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
