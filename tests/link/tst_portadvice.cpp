/*
 * Checks the advice given when a serial port cannot be opened, the search for the lock file behind
 * one such message, the description of a device, and the test for device paths. Texts are compared
 * in full, so a change of wording must be made here too. Most cases are plain table rows; the lock
 * test instead writes a real file into a temporary folder and looks it up. It expects a Unix
 * system, with /dev/null and a "true" command.
 */
#include "DeviceInfo.h"
#include "PortAdvice.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvex;
using namespace orvex::portadvice;

Q_DECLARE_METATYPE(orvex::DeviceInfo)

class TestPortAdvice : public QObject {
    Q_OBJECT
  private slots:
    void missingDeviceListsWhatIsThere_data();
    void missingDeviceListsWhatIsThere();
    void permissionSaysWhatToDo_data();
    void permissionSaysWhatToDo();
    void lockHolderIsNamed_data();
    void lockHolderIsNamed();
    void deviceIsDescribed_data();
    void deviceIsDescribed();
    void serialDevicePaths_data();
    void serialDevicePaths();
};

void TestPortAdvice::missingDeviceListsWhatIsThere_data() {
    QTest::addColumn<QList<PresentDevice>>("present");
    // Qt Test stores a string literal streamed into a row as a QString, so the column has to be
    // declared with that type.
    QTest::addColumn<QString>("told");
    QTest::newRow("nothing") << QList<PresentDevice>{}
                             << "/dev/ttyUSB0 does not exist. No serial devices are present: is "
                                "the adapter plugged in?";
    // The second device has no description, so its line must come without brackets. The hint about
    // 'orvexctl find' belongs only to the case where something is present.
    QTest::newRow("an adapter elsewhere")
        << QList<PresentDevice>{{QStringLiteral("/dev/ttyACM0"), QStringLiteral("USB Serial")},
                                {QStringLiteral("/dev/ttyS0"), QString()}}
        << "/dev/ttyUSB0 does not exist. Serial devices present:\n  /dev/ttyACM0 (USB Serial)\n"
           "  /dev/ttyS0\n'orvexctl find' tells on which of them a panel answers.";
}

void TestPortAdvice::missingDeviceListsWhatIsThere() {
    QFETCH(QList<PresentDevice>, present);
    QTEST(missingDevice(QStringLiteral("/dev/ttyUSB0"), present), "told");
}

void TestPortAdvice::permissionSaysWhatToDo_data() {
    QTest::addColumn<bool>("inGroup");
    QTest::addColumn<bool>("sessionHasGroup");
    QTest::addColumn<QString>("told");
    // $USER stays as it is in the text, for the user's shell to fill in.
    const QString join = QStringLiteral("/dev/ttyUSB0 belongs to group dialout. Add yourself to it "
                                        "with\n  sudo usermod -aG dialout $USER\nthen log out and "
                                        "in again.");
    QTest::newRow("not in the group") << false << false << join;
    // The two flags differ when the group was granted after login: the account has it, the running
    // session does not, so the usermod step is left out.
    QTest::newRow("added, session older")
        << true << false
        << "You are in group dialout, which may open /dev/ttyUSB0, but this session started "
           "before you were added: log out and in again.";
    // With both flags true, membership cannot be the cause, so the text points at the device's
    // permissions instead.
    QTest::newRow("in the group and the session")
        << true << true
        << "/dev/ttyUSB0 belongs to group dialout, which this session is in, but its permissions "
           "do not let the group open it (ls -l /dev/ttyUSB0 shows them).";
}

void TestPortAdvice::permissionSaysWhatToDo() {
    QFETCH(bool, inGroup);
    QFETCH(bool, sessionHasGroup);
    QTEST(permissionDenied(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("dialout"), inGroup,
                           sessionHasGroup),
          "told");
}

void TestPortAdvice::lockHolderIsNamed_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("lockName");
    QTest::addColumn<bool>("running");
    QTest::newRow("a device, running holder") << "/dev/ttyUSB0"
                                              << "LCK..ttyUSB0" << true;
    // The lock name drops a leading /dev/ and turns the remaining slashes into underscores, so
    // serial/by-id/usb-x-if00 becomes serial_by-id_usb-x-if00. A path outside /dev keeps its first
    // slash, hence the underscore right after the dots in the next row.
    QTest::newRow("a by-id name") << "/dev/serial/by-id/usb-x-if00"
                                  << "LCK..serial_by-id_usb-x-if00" << true;
    QTest::newRow("a path elsewhere, holder ended") << "/tmp/p/panel"
                                                    << "LCK.._tmp_p_panel" << false;
}

// A lock file as QSerialPort writes one: the holder's pid, then its name.
void TestPortAdvice::lockHolderIsNamed() {
    QFETCH(QString, device);
    QFETCH(QString, lockName);
    QFETCH(bool, running);
    // A folder of its own keeps the test away from the system's lock folders, and it is removed
    // when the method ends.
    QTemporaryDir locks;
    // The test's own process serves as the running holder: it surely runs, and its name is known.
    qint64 pid = QCoreApplication::applicationPid();
    if (!running) {
        QProcess ended; // a pid that was in use and is no longer
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForFinished(3000));
        pid = ended.processId();
    }
    QFile lock(locks.filePath(lockName));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\nsomeprog\nhost\n");
    // Closing writes out the buffered text, which lockHolder must find on disk. The file name
    // stays available from the object afterwards.
    lock.close();

    // A lock folder that does not exist yields no holder. The next call lists it first again, to
    // show that the search goes on to the following folder.
    QVERIFY(!lockHolder(device, {locks.filePath(QStringLiteral("none"))}));
    const auto holder = lockHolder(device, {locks.filePath(QStringLiteral("none")), locks.path()});
    // Leaves the test when there is no holder, so the dereferences below are reached only with a
    // value.
    QVERIFY(holder);
    QCOMPARE(holder->lockFile, lock.fileName());
    QCOMPARE(holder->pid, pid);
    QCOMPARE(holder->running, running);
    const QString told = locked(device, *holder);
    if (running) {
        // The file says "someprog", yet the name expected is that of this test program: it must
        // come from the running process, not from the file. Renaming the executable means changing
        // this text and the next.
        QCOMPARE(holder->command, QStringLiteral("tst_portadvice"));
        QCOMPARE(told, QStringLiteral("%1 is in use by tst_portadvice (pid %2): close that "
                                      "program, or choose another port.")
                           .arg(device)
                           .arg(pid));
    } else {
        // A single arg() fills both places, since it replaces each occurrence of %1.
        QCOMPARE(told, QStringLiteral("A program that has ended left the lock file %1, which this "
                                      "user cannot remove. Remove it with\n  sudo rm %1")
                           .arg(lock.fileName()));
    }
}

void TestPortAdvice::deviceIsDescribed_data() {
    QTest::addColumn<DeviceInfo>("info");
    QTest::addColumn<QString>("told");
    // Only the path is set, so this row also relies on present being false by default.
    DeviceInfo missing;
    missing.path = QStringLiteral("/dev/ttyUSB3");
    QTest::newRow("not present") << missing << "Opens /dev/ttyUSB3\nnot present";
    DeviceInfo adapter;
    adapter.path = QStringLiteral("/dev/ttyUSB0");
    adapter.present = true;
    adapter.description = QStringLiteral("FT232R USB UART");
    adapter.manufacturer = QStringLiteral("FTDI");
    // The ids are printed as four hex digits with leading zeros kept, so 0x0403 reads 0403.
    adapter.vendorId = 0x0403;
    adapter.productId = 0x6001;
    adapter.serialNumber = QStringLiteral("A10K3X");
    adapter.byId = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A10K3X-if00-port0");
    QTest::newRow("an adapter") << adapter
                                << "Opens /dev/ttyUSB0\npresent\nFT232R USB UART\nmade by FTDI\n"
                                   "VID:PID 0403:6001\nserial number A10K3X\n"
                                   "/dev/serial/by-id/usb-FTDI_FT232R_A10K3X-if00-port0";
    // Fields left unset must add no line, not even an empty one or a VID:PID of zeros.
    DeviceInfo pty;
    pty.path = QStringLiteral("/dev/pts/3");
    pty.present = true;
    QTest::newRow("nothing more known") << pty << "Opens /dev/pts/3\npresent";
}

void TestPortAdvice::deviceIsDescribed() {
    QFETCH(DeviceInfo, info);
    QTEST(describe(info), "told");
}

void TestPortAdvice::serialDevicePaths_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("device");
    // Being a character device is enough: /dev/null passes although it is no serial port.
    QTest::newRow("a character device") << "/dev/null" << true;
    // The running test program is a regular file that is certain to exist, so this row fails on
    // file type and not on absence.
    QTest::newRow("a regular file") << QCoreApplication::applicationFilePath() << false;
    QTest::newRow("a folder") << "/dev" << false;
    QTest::newRow("missing") << "/dev/no-such-device" << false;
    // Without the leading slash the path is refused, whatever the working directory.
    QTest::newRow("relative") << "dev/null" << false;
    QTest::newRow("a port entry") << "Com1" << false;
}

void TestPortAdvice::serialDevicePaths() {
    QFETCH(QString, text);
    QTEST(isSerialDevicePath(text), "device");
}

// Creates a QCoreApplication but needs no display; applicationFilePath() in the rows above depends
// on that object.
QTEST_GUILESS_MAIN(TestPortAdvice)
#include "tst_portadvice.moc"
