// The program ended by a signal leaves as it does when its window is closed: with exit status 0
// and the serial port's lock file gone, so that another user can open the device. It asks
// nothing on the way, and what was unsaved comes back at the next start, after a crash too.
#include "Messages.h"
#include "Pick.h"
#include "Program.h"
#include "QuitOnTerminationSignals.h"
#include "RecordingSink.h"
#include "Recovery.h"
#include "Screen.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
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

// What the window shows and the bytes a write would send, on one line.
QByteArray stateLine(const MainConfigWindow& w) {
    return (screen::shown(w) + QLatin1Char('\n') + screen::encoded(screen::model(w)))
        .toUtf8()
        .toBase64();
}

void say(const QByteArray& line) {
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// The program in a child process, keeping unsaved work in argv[3]. "edit" changes the
// configuration, says what it shows, and says "kept" each time the work is written; "restore"
// starts, answers Restore, and says what it shows.
int keeper(int argc, char** argv) {
    QApplication app(argc, argv);
    quitOnTerminationSignals(app);
    QSettings store(QString::fromLocal8Bit(argv[2]), QSettings::IniFormat);
    RecordingSink messages;
    Program program(store, messages, QString::fromLocal8Bit(argv[3]));
    ScriptedDialogs dialogs;
    program.window().setDialogs(dialogs);
    MainConfigWindow& w = program.window();
    if (qstrcmp(argv[4], "restore") == 0) {
        say(program.offerRecovery() ? "restored" : "nothing restored");
        say(stateLine(w));
        return 0;
    }
    UnsavedWork& unsaved = *w.unsavedWork();
    unsaved.timer()->setInterval(50); // rather than wait seconds for the moment after the change
    QObject::connect(&unsaved, &UnsavedWork::kept, [] { say("kept"); });
    w.show();
    w.findChild<QPushButton*>(QStringLiteral("NC_btn"))->click();
    w.findChild<QCheckBox*>(QStringLiteral("CheckRefault"))->click();
    w.findChild<QRadioButton*>(QStringLiteral("OptNoInput40"))->click();
    pick(w.delayBox(33), 6);
    say(stateLine(w));
    return app.exec();
}

} // namespace

class TestSignals : public QObject {
    Q_OBJECT
  private slots:
    void endsCleanly_data();
    void endsCleanly();
    void unsavedWorkComesBack_data();
    void unsavedWorkComesBack();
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

void TestSignals::unsavedWorkComesBack_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("afterKept"); // sent once the work was written, not before
    QTest::newRow("SIGTERM at once") << int(SIGTERM) << false;
    QTest::newRow("SIGHUP at once") << int(SIGHUP) << false;
    QTest::newRow("SIGINT at once") << int(SIGINT) << false;
    QTest::newRow("SIGKILL once kept") << int(SIGKILL) << true;
}

void TestSignals::unsavedWorkComesBack() {
    QFETCH(int, signal);
    QFETCH(bool, afterKept);
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("ORVEX-01.conf"));
    const QString folder = dir.filePath(QStringLiteral("state/recovery"));
    const auto start = [&](QProcess& p, const char* mode) {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("keeper"), settings, folder, QLatin1String(mode)});
        QVERIFY(p.waitForStarted(5000));
    };
    const auto line = [](QProcess& p) {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(5000))
                return QByteArray("no line");
        return p.readLine().trimmed();
    };
    QProcess edited;
    start(edited, "edit");
    const QByteArray before = line(edited);
    QVERIFY(!before.isEmpty());
    if (afterKept)
        QCOMPARE(line(edited), QByteArray("kept"));
    ::kill(pid_t(edited.processId()), signal);
    QVERIFY(edited.waitForFinished(5000));
    if (signal == SIGKILL) {
        QCOMPARE(edited.exitStatus(), QProcess::CrashExit);
    } else {
        // At once, without the question: nobody may be there to answer it.
        QCOMPARE(edited.exitStatus(), QProcess::NormalExit);
        QCOMPARE(edited.exitCode(), 0);
    }
    const QStringList left = QDir(folder).entryList({QStringLiteral("recovery-*.json")});
    QCOMPARE(left.size(), 1);

    QProcess next;
    start(next, "restore");
    QCOMPARE(line(next), QByteArray("restored"));
    const QByteArray after = line(next);
    QVERIFY(next.waitForFinished(5000));
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(after)).split(QLatin1Char('\n')),
             QString::fromUtf8(QByteArray::fromBase64(before)).split(QLatin1Char('\n')));
    // The work left is the new window's now: the old file is gone.
    QVERIFY(!QDir(folder).entryList({QStringLiteral("recovery-*")}).contains(left.first()));
}

int main(int argc, char** argv) {
    if (argc > 2 && qstrcmp(argv[1], "child") == 0)
        return child(argc, argv);
    if (argc > 4 && qstrcmp(argv[1], "keeper") == 0)
        return keeper(argc, argv);
    QApplication app(argc, argv);
    TestSignals test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signals.moc"
