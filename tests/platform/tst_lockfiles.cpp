/*
 * Tests how a serial port's lock file becomes advice to the user. lockHolder searches the given
 * folders for the device's lock and reports what it finds; locked turns that report into a
 * sentence that names the program to close or gives the command that removes the file. Some tests
 * write real lock files into a temporary folder, with this test process as the live holder and a
 * finished `true` as the ended one. Others fill in a LockHolder by hand to pin the exact wording.
 */
#include "LockFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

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
    void removalSaysHow_data();
    void removalSaysHow();
    void removableFollowsTheFolder();
};

// The lock's name is "LCK.." plus the device path without its leading "/dev/", each remaining
// slash turned into an underscore. So /dev/serial/by-id/usb-x-if00 gives serial_by-id_usb-x-if00,
// while /tmp/p/panel, outside /dev, keeps its first slash as an underscore too.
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
        // The process has to be over before lockHolder looks at its pid, or it could still pass
        // for a running holder.
        QVERIFY(ended.waitForFinished(3000));
        QVERIFY(pid > 0);
    }
    QFile lock(locks.filePath(lockName));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\nsomeprog\nhost\n");
    // Closing flushes the buffered text, so that lockHolder finds the whole contents on disk.
    lock.close();

    // A folder that does not exist yields no holder, and in the next call it does not keep the
    // search from reaching the folder after it.
    QVERIFY(!lockHolder(device, {locks.filePath(QStringLiteral("none"))}));
    const auto holder = lockHolder(device, {locks.filePath(QStringLiteral("none")), locks.path()});
    QVERIFY(holder);
    QCOMPARE(holder->lockFile, lock.fileName());
    QCOMPARE(holder->pid, pid);
    QCOMPARE(holder->running, running);
    const QString told = locked(device, *holder);
    if (running) {
        // The file says "someprog", yet the expected name is this test's own: for a running holder
        // the name comes from the process with that pid, not from the lock's second line.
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

// The advice depends on the holder's name. orvex-config gets a text of its own, since waiting for
// it to finish a command would not free the port; other names share the general text, and an empty
// one becomes "another program".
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
    // The holder is built by hand as running, so no lock file or process 42 has to exist.
    QTEST(locked(QStringLiteral("/dev/pts/3"),
                 {QStringLiteral("/run/lock/LCK..pts_3"), 42, command, true}),
          "told");
}

// Contents that give no usable pid (nothing, blanks, "12ab", 0) are ambiguous: a program may be
// just taking the lock, or may have ended while doing so. For these `deviceOpen` decides, and
// removal is advised only when it is false. A pid that can be read settles the matter by whether
// its process runs: a live one keeps its lock even while the device is not open.
void TestLockFiles::lockIsStaleOnlyWhenItsHolderEnded_data() {
    QTest::addColumn<QByteArray>("contents"); // PID: a live process's, ENDED: one that ended
    QTest::addColumn<bool>("deviceOpen");     // some process has the device open
    QTest::addColumn<bool>("remove");
    QTest::newRow("no pid written yet, the device open") << QByteArray() << true << false;
    QTest::newRow("a pid being written, the device open") << QByteArray("  ") << true << false;
    QTest::newRow("a pid that cannot be read, the device open")
        << QByteArray("12ab\nprog\n") << true << false;
    QTest::newRow("pid 0, the device open") << QByteArray("0\n") << true << false;
    // Naming no process, with nobody on the device, for good: left behind.
    QTest::newRow("empty, the device not open") << QByteArray() << false << true;
    QTest::newRow("garbage, the device not open")
        << QByteArray("\x01\xff garbage\n\n") << false << true;
    QTest::newRow("pid 0, the device not open") << QByteArray("0\n") << false << true;
    QTest::newRow("a live pid") << QByteArray("PID\nprog\n") << false << false;
    QTest::newRow("a live pid, the device open") << QByteArray("PID\nprog\n") << true << false;
    QTest::newRow("an ended pid") << QByteArray("ENDED\nprog\n") << false << true;
}

// Removing a lock file is advised only when it names a process that is no longer running, or
// names none while no process has the device open: otherwise it may break the lock of a
// transfer under way.
void TestLockFiles::lockIsStaleOnlyWhenItsHolderEnded() {
    QFETCH(QByteArray, contents);
    QFETCH(bool, deviceOpen);
    QFETCH(bool, remove);
    QProcess ended;
    ended.start(QStringLiteral("true"));
    QVERIFY(ended.waitForStarted(3000));
    const qint64 endedPid = ended.processId();
    QVERIFY(ended.waitForFinished(3000));
    // The rows are built before these pids are known, so they carry placeholders that are filled
    // in here.
    contents.replace("ENDED", QByteArray::number(endedPid));
    contents.replace("PID", QByteArray::number(QCoreApplication::applicationPid()));
    QTemporaryDir locks;
    QFile lock(locks.filePath(QStringLiteral("LCK..ttyUSB0")));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(contents);
    lock.close();
    const auto holder = lockHolder(QStringLiteral("/dev/ttyUSB0"), {locks.path()});
    QVERIFY(holder);
    const QString told = locked(QStringLiteral("/dev/ttyUSB0"), *holder, deviceOpen);
    // The pattern "rm " plus the path matches the command with or without sudo, so the outcome
    // does not depend on who may remove the file.
    QCOMPARE(told.contains(QStringLiteral("rm ") + lock.fileName()), remove);
    // Whatever the advice, the user must learn either which file locks the port or that a program
    // is using it.
    QVERIFY2(told.contains(lock.fileName()) || told.contains(QStringLiteral("in use by")),
             qPrintable(told));
}

// `removable` decides between rm and sudo rm. `readable` decides the explanation: a lock that was
// read and names no program is told as left behind, while one that could not be read leaves its
// holder unknown, so the user is asked to make sure that no program uses the device.
void TestLockFiles::removalSaysHow_data() {
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("removable");
    QTest::addColumn<QString>("told");
    QTest::newRow("names no program, this user may remove it")
        << true << true
        << "/dev/ttyUSB0 is locked by /run/lock/LCK..ttyUSB0, which names no program, and no "
           "program has the device open: a program that ended while taking it left the lock "
           "behind. If it stays so for a moment, remove it with\n  rm /run/lock/LCK..ttyUSB0";
    QTest::newRow("names no program, another user's")
        << true << false
        << "/dev/ttyUSB0 is locked by /run/lock/LCK..ttyUSB0, which names no program, and no "
           "program has the device open: a program that ended while taking it left the lock "
           "behind. If it stays so for a moment, remove it with\n  sudo rm "
           "/run/lock/LCK..ttyUSB0";
    QTest::newRow("unreadable")
        << false << false
        << "/dev/ttyUSB0 is locked by /run/lock/LCK..ttyUSB0, which this user may not read, so "
           "the program that took it cannot be told. If no program uses the device, the lock "
           "was left behind: remove it with\n  sudo rm /run/lock/LCK..ttyUSB0";
}

// What removes a lock left behind, as a command to copy: with sudo where this user may not.
void TestLockFiles::removalSaysHow() {
    QFETCH(bool, readable);
    QFETCH(bool, removable);
    // Pid 0, no command and not running: a lock that names no program. locked is called without
    // its last argument, which counts as the device not being open, as the expected texts say.
    LockHolder holder{QStringLiteral("/run/lock/LCK..ttyUSB0"), 0, {}, false};
    holder.readable = readable;
    holder.removable = removable;
    QTEST(locked(QStringLiteral("/dev/ttyUSB0"), holder), "told");
}

// Who may remove a lock file is its folder's say: a folder of one's own, or a sticky one
// (as /var/lock is) for the file's owner alone.
void TestLockFiles::removableFollowsTheFolder() {
    QTemporaryDir locks;
    const QString name = locks.filePath(QStringLiteral("LCK..ttyUSB0"));
    QFile lock(name);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.close();
    // Deleting a file takes write permission on its folder, so a folder of one's own is enough
    // here.
    QVERIFY(lockHolder(QStringLiteral("/dev/ttyUSB0"), {locks.path()}).value().removable);
    // Permission bits do not hold root back, so the read-only half would prove nothing when run as
    // root.
    if (::geteuid() != 0) {
        // Read and search permission stay, so the lock can still be found; only the right to
        // change the folder goes.
        QVERIFY(QFile::setPermissions(locks.path(), QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(!lockHolder(QStringLiteral("/dev/ttyUSB0"), {locks.path()}).value().removable);
        // Write permission has to come back, or QTemporaryDir could not delete the lock file when
        // it cleans up.
        QVERIFY(QFile::setPermissions(locks.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
}

QTEST_GUILESS_MAIN(TestLockFiles)
#include "tst_lockfiles.moc"
