#include "LockFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvex::portadvice;

class TestLockFiles : public QObject {
    Q_OBJECT
  private slots:
    void lockHolderIsNamed_data();
    void lockHolderIsNamed();
    void lockSaysWhatFreesIt_data();
    void lockSaysWhatFreesIt();
    void lockIsStaleOnlyWhenItsHolderEnded_data();
    void lockIsStaleOnlyWhenItsHolderEnded();
};

void TestLockFiles::lockHolderIsNamed_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("lockName");
    QTest::addColumn<bool>("running");
    QTest::newRow("a device, running holder") << "/dev/ttyUSB0"
                                              << "LCK..ttyUSB0" << true;
    QTest::newRow("a by-id name") << "/dev/serial/by-id/usb-x-if00"
                                  << "LCK..serial_by-id_usb-x-if00" << true;
    QTest::newRow("a path elsewhere, holder ended") << "/tmp/p/panel"
                                                    << "LCK.._tmp_p_panel" << false;
}

// A lock file as QSerialPort writes one: the holder's pid, then its name.
void TestLockFiles::lockHolderIsNamed() {
    QFETCH(QString, device);
    QFETCH(QString, lockName);
    QFETCH(bool, running);
    QTemporaryDir locks;
    qint64 pid = QCoreApplication::applicationPid();
    if (!running) {
        QProcess ended; // a pid that was in use and is no longer
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForStarted(3000));
        pid = ended.processId(); // once it has finished, QProcess tells 0
        QVERIFY(ended.waitForFinished(3000));
        QVERIFY(pid > 0);
    }
    QFile lock(locks.filePath(lockName));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\nsomeprog\nhost\n");
    lock.close();

    QVERIFY(!lockHolder(device, {locks.filePath(QStringLiteral("none"))}));
    const auto holder = lockHolder(device, {locks.filePath(QStringLiteral("none")), locks.path()});
    QVERIFY(holder);
    QCOMPARE(holder->lockFile, lock.fileName());
    QCOMPARE(holder->pid, pid);
    QCOMPARE(holder->running, running);
    const QString told = locked(device, *holder);
    if (running) {
        QCOMPARE(holder->command, QStringLiteral("tst_lockfiles"));
        QCOMPARE(told, QStringLiteral("%1 is in use by tst_lockfiles (pid %2): close that "
                                      "program, or choose another port.")
                           .arg(device)
                           .arg(pid));
    } else {
        QCOMPARE(told, QStringLiteral("A program that has ended left the lock file %1, which this "
                                      "user cannot remove. Remove it with\n  sudo rm %1")
                           .arg(lock.fileName()));
    }
}

void TestLockFiles::lockSaysWhatFreesIt_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("told");
    // The window holds its port from its first transfer until it is closed.
    QTest::newRow("the window")
        << "orvex-config"
        << "/dev/pts/3 is in use by orvex-config (pid 42), which keeps its port open between "
           "commands: close orvex-config, or choose another port in its Setup.";
    QTest::newRow("orvexctl") << "orvexctl"
                              << "/dev/pts/3 is in use by orvexctl (pid 42): close that program, "
                                 "or choose another port.";
    QTest::newRow("a name not known") << ""
                                      << "/dev/pts/3 is in use by another program (pid 42): close "
                                         "that program, or choose another port.";
}

void TestLockFiles::lockSaysWhatFreesIt() {
    QFETCH(QString, command);
    QTEST(locked(QStringLiteral("/dev/pts/3"),
                 {QStringLiteral("/run/lock/LCK..pts_3"), 42, command, true}),
          "told");
}

void TestLockFiles::lockIsStaleOnlyWhenItsHolderEnded_data() {
    QTest::addColumn<QByteArray>("contents"); // PID: a live process's, ENDED: one that ended
    QTest::addColumn<bool>("remove");
    QTest::newRow("no pid written yet") << QByteArray() << false;
    QTest::newRow("a pid being written") << QByteArray("  ") << false;
    QTest::newRow("a pid that cannot be read") << QByteArray("12ab\nprog\n") << false;
    QTest::newRow("pid 0") << QByteArray("0\n") << false;
    QTest::newRow("a live pid") << QByteArray("PID\nprog\n") << false;
    QTest::newRow("an ended pid") << QByteArray("ENDED\nprog\n") << true;
}

// Removing a lock file is advised only when it names a process that is no longer running:
// otherwise it may break the lock of a transfer under way.
void TestLockFiles::lockIsStaleOnlyWhenItsHolderEnded() {
    QFETCH(QByteArray, contents);
    QFETCH(bool, remove);
    QProcess ended;
    ended.start(QStringLiteral("true"));
    QVERIFY(ended.waitForStarted(3000));
    const qint64 endedPid = ended.processId();
    QVERIFY(ended.waitForFinished(3000));
    contents.replace("ENDED", QByteArray::number(endedPid));
    contents.replace("PID", QByteArray::number(QCoreApplication::applicationPid()));
    QTemporaryDir locks;
    QFile lock(locks.filePath(QStringLiteral("LCK..ttyUSB0")));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(contents);
    lock.close();
    const auto holder = lockHolder(QStringLiteral("/dev/ttyUSB0"), {locks.path()});
    QVERIFY(holder);
    const QString told = locked(QStringLiteral("/dev/ttyUSB0"), *holder);
    QCOMPARE(told.contains(QStringLiteral("sudo rm")), remove);
    QVERIFY2(told.contains(lock.fileName()) || told.contains(QStringLiteral("in use by")),
             qPrintable(told));
}

QTEST_GUILESS_MAIN(TestLockFiles)
#include "tst_lockfiles.moc"
