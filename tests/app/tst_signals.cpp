// The program ended by a signal leaves as it does when its window is closed: with exit status 0
// and the serial port's lock file gone, so that another user can open the device.
#include "Messages.h"
#include "Program.h"
#include "QuitOnTerminationSignals.h"
#include "RecordingSink.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>

using namespace orvex;

namespace {

// The program in a child process: Com1 opens `device`; it reads once, says so, and runs on.
int child(int argc, char** argv) {
    QApplication app(argc, argv);
    quitOnTerminationSignals(app);
    QSettings store(QString::fromLocal8Bit(argv[2]), QSettings::IniFormat);
    RecordingSink messages;
    Program program(store, messages);
    program.window().show();
    program.window().readAction()->trigger();
    std::printf("reading\n");
    std::fflush(stdout);
    return app.exec();
}

// The lock files QSerialPort may have made for a process: in the usual lock folders, named
// LCK.., holding the process's id on their first line.
QStringList lockFilesOf(qint64 pid) {
    QStringList found;
    for (const char* folder : {"/var/lock", "/run/lock", "/tmp", "/var/tmp", "/var/spool/locks",
                               "/var/spool/uucp", "/etc/locks", "/var/lock/lockdev"}) {
        const QDir dir{QString::fromLatin1(folder)};
        for (const QString& name : dir.entryList({QStringLiteral("LCK..*")}, QDir::Files)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly) && f.readLine().trimmed().toLongLong() == pid)
                found << f.fileName();
        }
    }
    return found;
}

} // namespace

class TestSignals : public QObject {
    Q_OBJECT
  private slots:
    void endsCleanly_data();
    void endsCleanly();
};

void TestSignals::endsCleanly_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestSignals::endsCleanly() {
    QFETCH(int, signal);
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("panel"));
    QProcess sim;
    sim.start(QStringLiteral(ORVEX_PANEL_SIM_PATH), {QStringLiteral("--link"), link});
    QVERIFY(sim.waitForReadyRead(5000));
    const QString settings = dir.filePath(QStringLiteral("ORVEX-01.conf"));
    QSettings(settings, QSettings::IniFormat).setValue(QStringLiteral("Ports/Com1"), link);

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("child"), settings});
    QVERIFY(program.waitForStarted(5000));
    QVERIFY(program.waitForReadyRead(5000));
    QCOMPARE(program.readLine().trimmed(), QByteArray("reading"));
    const QStringList locks = lockFilesOf(program.processId());
    if (locks.isEmpty())
        QSKIP("no lock folder this user can write: the port takes no lock file here");

    ::kill(pid_t(program.processId()), signal);
    QVERIFY(program.waitForFinished(5000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    for (const QString& lock : locks)
        QVERIFY2(!QFile::exists(lock), qPrintable(lock));
    sim.terminate();
    QVERIFY(sim.waitForFinished(3000));
}

int main(int argc, char** argv) {
    if (argc > 2 && qstrcmp(argv[1], "child") == 0)
        return child(argc, argv);
    QApplication app(argc, argv);
    TestSignals test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signals.moc"
