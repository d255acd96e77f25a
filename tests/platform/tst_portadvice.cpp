#include "DeviceInfo.h"
#include "PortAdviceWin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Lock files, groups, /proc and character devices are POSIX's; the Windows texts are tested
// everywhere.
#ifdef Q_OS_UNIX
#include "PortAdvice.h"
#include "Pty.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace orvex::portadvice;
using orvex::Addressee;
using orvex::test::Pty;

Q_DECLARE_METATYPE(orvex::portadvice::DeviceAccess)
Q_DECLARE_METATYPE(orvex::portadvice::SerialGroup)
Q_DECLARE_METATYPE(orvex::portadvice::RuleMatch)
Q_DECLARE_METATYPE(orvex::Addressee)
#endif

using namespace orvex;

Q_DECLARE_METATYPE(orvex::DeviceInfo)
Q_DECLARE_METATYPE(orvex::winport::Fault)

class TestPortAdvice : public QObject {
    Q_OBJECT
  private slots:
#ifdef Q_OS_UNIX
    void missingDeviceListsWhatIsThere_data();
    void missingDeviceListsWhatIsThere();
    void permissionSaysWhatToDo_data();
    void permissionSaysWhatToDo();
    void modeIsShownAsLsDoes_data();
    void modeIsShownAsLsDoes();
    void holdersAreFoundByWhatTheyHaveOpen_data();
    void holdersAreFoundByWhatTheyHaveOpen();
    void holdersAreNamed_data();
    void holdersAreNamed();
    void aHolderWithoutLockIsNamedForReal();
    void lockHolderIsNamed_data();
    void lockHolderIsNamed();
    void lockSaysWhatFreesIt_data();
    void lockSaysWhatFreesIt();
    void lockIsStaleOnlyWhenItsHolderEnded_data();
    void lockIsStaleOnlyWhenItsHolderEnded();
    void serialDevicePaths_data();
    void serialDevicePaths();
#endif
    void deviceIsDescribed_data();
    void deviceIsDescribed();
    void missingComPortListsWhatIsThere_data();
    void missingComPortListsWhatIsThere();
    void comPortFailuresSayWhatToDo_data();
    void comPortFailuresSayWhatToDo();
};

#ifdef Q_OS_UNIX

void TestPortAdvice::missingDeviceListsWhatIsThere_data() {
    QTest::addColumn<QList<PresentDevice>>("present");
    QTest::addColumn<Addressee>("addressee");
    QTest::addColumn<QString>("told");
    QTest::newRow("nothing") << QList<PresentDevice>{} << Addressee::Window
                             << "No serial devices are present: is the adapter plugged in?";
    QTest::newRow("adapters elsewhere, one without a number")
        << QList<PresentDevice>{{QStringLiteral("/dev/ttyUSB1"), QStringLiteral("FT232R USB UART"),
                                 2},
                                {QStringLiteral("/dev/ttyACM0"), QStringLiteral("USB Serial"), 7},
                                {QStringLiteral("/dev/ttyS0"), QString(), std::nullopt}}
        << Addressee::Window
        << "Serial devices present, with the Comm Port that opens each:\n"
           "  Com2: /dev/ttyUSB1 (FT232R USB UART)\n"
           "  Com7: /dev/ttyACM0 (USB Serial)\n"
           "  /dev/ttyS0: no Com number opens it yet; type its path as the Comm Port in Setup\n"
           "'orvexctl find' tells on which of them a panel answers.";
    // orvexctl's own options, not the window's dialog.
    QTest::newRow("to orvexctl")
        << QList<PresentDevice>{{QStringLiteral("/dev/ttyUSB1"), QStringLiteral("FT232R USB UART"),
                                 2},
                                {QStringLiteral("/dev/ttyS0"), QString(), std::nullopt}}
        << Addressee::CommandLine
        << "Serial devices present, with the -p number that opens each:\n"
           "  -p 2: /dev/ttyUSB1 (FT232R USB UART)\n"
           "  /dev/ttyS0: give it as -d /dev/ttyS0, or bind a number to it with 'orvexctl ports "
           "--bind N /dev/ttyS0'\n"
           "'orvexctl find' tells on which of them a panel answers.";
}

// The line before says that the device is not there; this goes on from it.
void TestPortAdvice::missingDeviceListsWhatIsThere() {
    QFETCH(QList<PresentDevice>, present);
    QFETCH(Addressee, addressee);
    QTEST(missingDevice(present, addressee), "told");
}

namespace {

constexpr unsigned kChar = 0020000;

DeviceAccess access(unsigned permissions, const char* owner, const char* group, bool inGroup,
                    bool sessionHasGroup) {
    return {kChar | permissions, QLatin1String(owner), QLatin1String(group), inGroup,
            sessionHasGroup};
}

const QString kRuleSteps =
    QStringLiteral("then apply it with\n  sudo udevadm control --reload-rules && sudo udevadm "
                   "trigger --subsystem-match=tty");

// The advice before and after the steps that apply a rule.
QString aroundRuleSteps(const char* before, const char* after = "") {
    return QString::fromUtf8(before) + kRuleSteps + QString::fromUtf8(after);
}

} // namespace

void TestPortAdvice::permissionSaysWhatToDo_data() {
    QTest::addColumn<DeviceAccess>("access");
    QTest::addColumn<SerialGroup>("serial");
    QTest::addColumn<RuleMatch>("match");
    QTest::addColumn<QString>("told");
    const RuleMatch ftdi{0x0403, 0x6001, QStringLiteral("ttyUSB0")};
    const RuleMatch onBoard{std::nullopt, std::nullopt, QStringLiteral("ttyS0")};
    const SerialGroup outside{QStringLiteral("dialout"), true, false, false};
    const SerialGroup member{QStringLiteral("dialout"), true, true, true};
    QTest::newRow("group may open it, not in it")
        << access(0660, "root", "dialout", false, false) << outside << ftdi
        << "/dev/ttyUSB0 belongs to group dialout. Add yourself to it with\n  sudo usermod -aG "
           "dialout $USER\nthen log out and in again.";
    QTest::newRow("added, session older")
        << access(0660, "root", "dialout", true, false) << outside << ftdi
        << "You are in group dialout, which may open /dev/ttyUSB0, but this session started "
           "before you were added: log out and in again.";
    QTest::newRow("in the group and the session, yet refused")
        << access(0660, "root", "dialout", true, true) << member << ftdi
        << "/dev/ttyUSB0 is crw-rw---- root:dialout and this session is in group dialout, yet "
           "the system refuses it: an access list or a security policy may forbid it (getfacl "
           "/dev/ttyUSB0 shows the list).";
    QTest::newRow("root's alone, ids known")
        << access(0600, "root", "root", false, false) << outside << ftdi
        << aroundRuleSteps(
               "/dev/ttyUSB0 is crw------- root:root, so no group that is safe to join may read "
               "and "
               "write it.\nThe standard fix is a udev rule that gives it to group dialout. Put "
               "this line in "
               "/etc/udev/rules.d/99-orvex-serial.rules:\n  SUBSYSTEM==\"tty\", "
               "ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", "
               "MODE=\"0660\", GROUP=\"dialout\"\n",
               "\nand add yourself to group dialout with\n  sudo usermod -aG dialout $USER\nthen "
               "log out and in again.");
    QTest::newRow("group root may open it")
        << access(0660, "root", "root", true, true) << member << onBoard
        << aroundRuleSteps(
               "/dev/ttyUSB0 is crw-rw---- root:root, so no group that is safe to join may read "
               "and "
               "write it.\nThe standard fix is a udev rule that gives it to group dialout. Put "
               "this line in "
               "/etc/udev/rules.d/99-orvex-serial.rules:\n  SUBSYSTEM==\"tty\", KERNEL==\"ttyS0\", "
               "MODE=\"0660\", GROUP=\"dialout\"\n");
    QTest::newRow("group tty, a console port; added to dialout, session older")
        << access(0660, "root", "tty", false, false)
        << SerialGroup{QStringLiteral("dialout"), true, true, false} << onBoard
        << aroundRuleSteps(
               "/dev/ttyUSB0 is crw-rw---- root:tty, so no group that is safe to join may read and "
               "write it.\nThe standard fix is a udev rule that gives it to group dialout. Put "
               "this line in "
               "/etc/udev/rules.d/99-orvex-serial.rules:\n  SUBSYSTEM==\"tty\", KERNEL==\"ttyS0\", "
               "MODE=\"0660\", GROUP=\"dialout\"\n",
               "\nthen log out and in again: this session started before you were added to group "
               "dialout.");
    QTest::newRow("a pseudo-terminal's default")
        << access(0620, "root", "tty", false, false) << outside
        << RuleMatch{std::nullopt, std::nullopt, QStringLiteral("pts/3")}
        << "/dev/ttyUSB0 is crw--w---- root:tty, so no group that is safe to join may read and "
           "write it. It is a pseudo-terminal, which udev does not manage: the program that made "
           "it decides who may open it.";
    QTest::newRow("the group may only read; no serial group here")
        << access(0640, "uucp", "uucp", true, true)
        << SerialGroup{QStringLiteral("dialout"), false, false, false} << onBoard
        << aroundRuleSteps(
               "/dev/ttyUSB0 is crw-r----- uucp:uucp, so no group that is safe to join may read "
               "and "
               "write it.\nMake the group dialout with\n  sudo groupadd --system dialout\nThe "
               "standard fix is a udev rule that gives it to group dialout. Put this line in "
               "/etc/udev/rules.d/99-orvex-serial.rules:\n  SUBSYSTEM==\"tty\", KERNEL==\"ttyS0\", "
               "MODE=\"0660\", GROUP=\"dialout\"\n",
               "\nand add yourself to group dialout with\n  sudo usermod -aG dialout $USER\nthen "
               "log out and in again.");
}

void TestPortAdvice::permissionSaysWhatToDo() {
    QFETCH(DeviceAccess, access);
    QFETCH(SerialGroup, serial);
    QFETCH(RuleMatch, match);
    const QString told = permissionDenied(QStringLiteral("/dev/ttyUSB0"), access, serial, match);
    QTEST(told, "told");
}

void TestPortAdvice::modeIsShownAsLsDoes_data() {
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a device for its owner") << 0020600u << "crw-------";
    QTest::newRow("a pseudo-terminal") << 0020620u << "crw--w----";
    QTest::newRow("a block device") << 0060660u << "brw-rw----";
    QTest::newRow("a program, set-uid") << 0104755u << "-rwsr-xr-x";
    QTest::newRow("set-gid without x") << 0102644u << "-rw-r-Sr--";
    QTest::newRow("a sticky folder") << 0041777u << "drwxrwxrwt";
}

void TestPortAdvice::modeIsShownAsLsDoes() {
    QFETCH(unsigned, mode);
    QTEST(modeText(mode), "shown");
}

void TestPortAdvice::lockHolderIsNamed_data() {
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
void TestPortAdvice::lockHolderIsNamed() {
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
        QCOMPARE(holder->command, QStringLiteral("tst_portadvice"));
        QCOMPARE(told, QStringLiteral("%1 is in use by tst_portadvice (pid %2): close that "
                                      "program, or choose another port.")
                           .arg(device)
                           .arg(pid));
    } else {
        QCOMPARE(told, QStringLiteral("A program that has ended left the lock file %1, which this "
                                      "user cannot remove. Remove it with\n  sudo rm %1")
                           .arg(lock.fileName()));
    }
}

void TestPortAdvice::lockSaysWhatFreesIt_data() {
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

void TestPortAdvice::lockSaysWhatFreesIt() {
    QFETCH(QString, command);
    QTEST(locked(QStringLiteral("/dev/pts/3"),
                 {QStringLiteral("/run/lock/LCK..pts_3"), 42, command, true}),
          "told");
}

void TestPortAdvice::lockIsStaleOnlyWhenItsHolderEnded_data() {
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
void TestPortAdvice::lockIsStaleOnlyWhenItsHolderEnded() {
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

namespace {

bool link(const QString& target, const QString& name) {
    return QDir().mkpath(QFileInfo(name).path()) && QFile::link(target, name);
}

bool write(const QString& name, const QByteArray& text) {
    QFile file(name);
    return QDir().mkpath(QFileInfo(name).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(text) == text.size();
}

} // namespace

void TestPortAdvice::holdersAreFoundByWhatTheyHaveOpen_data() {
    QTest::addColumn<QString>("device"); // "@" is the fixture's folder
    QTest::addColumn<QList<OpenHolder>>("holders");
    const QList<OpenHolder> ofNull{{100, QStringLiteral("screen")},
                                   {300, QStringLiteral("picocom")}};
    QTest::newRow("by its name") << "/dev/null" << ofNull;
    QTest::newRow("by another name of it") << "@/alias" << ofNull;
    QTest::newRow("another device")
        << "/dev/zero"
        << QList<OpenHolder>{{100, QStringLiteral("screen")}, {200, QStringLiteral("other")}};
    QTest::newRow("nobody has it") << "/dev/full" << QList<OpenHolder>{};
    QTest::newRow("not there") << "@/missing" << QList<OpenHolder>{};
}

// A /proc of its own: descriptors are links to what they have open, and the command is in
// comm, or else first in cmdline.
void TestPortAdvice::holdersAreFoundByWhatTheyHaveOpen() {
    QFETCH(QString, device);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString proc = dir.filePath(QStringLiteral("proc"));
    QVERIFY(link(QStringLiteral("/dev/null"), dir.filePath(QStringLiteral("alias"))));
    QVERIFY(write(dir.filePath(QStringLiteral("plain")), "not a device"));
    QVERIFY(link(QStringLiteral("/dev/null"), proc + QStringLiteral("/100/fd/3")));
    QVERIFY(link(QStringLiteral("/dev/zero"), proc + QStringLiteral("/100/fd/4")));
    QVERIFY(write(proc + QStringLiteral("/100/comm"), "screen\n"));
    QVERIFY(link(QStringLiteral("/dev/zero"), proc + QStringLiteral("/200/fd/0")));
    QVERIFY(link(dir.filePath(QStringLiteral("missing")), proc + QStringLiteral("/200/fd/1")));
    QVERIFY(write(proc + QStringLiteral("/200/comm"), "other\n"));
    QVERIFY(link(dir.filePath(QStringLiteral("alias")), proc + QStringLiteral("/300/fd/5")));
    QVERIFY(write(proc + QStringLiteral("/300/cmdline"),
                  QByteArray("/usr/bin/picocom\0-b\0009600\0", 26)));
    QVERIFY(link(QStringLiteral("/dev/null"), proc + QStringLiteral("/self/fd/0")));
    QVERIFY(write(proc + QStringLiteral("/400/comm"), "nofd\n"));
    QVERIFY(link(dir.filePath(QStringLiteral("plain")), proc + QStringLiteral("/500/fd/7")));

    device.replace(QLatin1Char('@'), dir.path());
    QTEST(openHolders(device, proc), "holders");
}

void TestPortAdvice::holdersAreNamed_data() {
    QTest::addColumn<QList<OpenHolder>>("holders");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("shared");
    QTest::newRow("none seen") << QList<OpenHolder>{}
                               << "Another program has /dev/ttyUSB0 open: close it, or choose "
                                  "another port."
                               << QString();
    QTest::newRow("one") << QList<OpenHolder>{{812, QStringLiteral("ModemManager")}}
                         << "/dev/ttyUSB0 is open in ModemManager (pid 812), which took no lock "
                            "on it: close that program, or choose another port."
                         << "/dev/ttyUSB0 is also open in ModemManager (pid 812), which may take "
                            "the panel's replies: close that program.";
    QTest::newRow("three, one unnamed")
        << QList<OpenHolder>{{7, QStringLiteral("screen")},
                             {9, QString()},
                             {12, QStringLiteral("cat")}}
        << "/dev/ttyUSB0 is open in screen (pid 7), a program (pid 9) and cat (pid 12), which "
           "took no lock on it: close them, or choose another port."
        << "/dev/ttyUSB0 is also open in screen (pid 7), a program (pid 9) and cat (pid 12), "
           "which may take the panel's replies: close them.";
}

void TestPortAdvice::holdersAreNamed() {
    QFETCH(QList<OpenHolder>, holders);
    QTEST(heldOpen(QStringLiteral("/dev/ttyUSB0"), holders), "held");
    QTEST(sharedWith(QStringLiteral("/dev/ttyUSB0"), holders), "shared");
}

// The real /proc, and a pseudo-terminal this test holds open as a terminal program would,
// with no lock file.
void TestPortAdvice::aHolderWithoutLockIsNamedForReal() {
    Pty pty;
    QVERIFY(pty.isValid());
    const QString busy = QString::fromLocal8Bit(std::strerror(EBUSY));
    const int fd = ::open(QFile::encodeName(pty.path()).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    const OpenHolder self{QCoreApplication::applicationPid(), QStringLiteral("tst_portadvice")};
    const QList<OpenHolder> holders = openHolders(pty.path());
    const QString told = explainOpenFailure(pty.path(), QSerialPort::PermissionError, busy);
    ::close(fd);
    QCOMPARE(holders, QList<OpenHolder>{self});
    QCOMPARE(told, heldOpen(pty.path(), {self}));
    // Once it is closed nobody is seen, and only the system's "busy" says that someone has it.
    QCOMPARE(explainOpenFailure(pty.path(), QSerialPort::PermissionError, busy),
             heldOpen(pty.path(), {}));
    QCOMPARE(explainOpenFailure(pty.path(), QSerialPort::ResourceError,
                                QString::fromLocal8Bit(std::strerror(EIO))),
             QString());
}

#endif

void TestPortAdvice::deviceIsDescribed_data() {
    QTest::addColumn<DeviceInfo>("info");
    QTest::addColumn<QString>("told");
    DeviceInfo missing;
    missing.path = QStringLiteral("/dev/ttyUSB3");
    QTest::newRow("not present") << missing << "Opens /dev/ttyUSB3\nnot present";
    DeviceInfo adapter;
    adapter.path = QStringLiteral("/dev/ttyUSB0");
    adapter.present = true;
    adapter.description = QStringLiteral("FT232R USB UART");
    adapter.manufacturer = QStringLiteral("FTDI");
    adapter.vendorId = 0x0403;
    adapter.productId = 0x6001;
    adapter.serialNumber = QStringLiteral("A10K3X");
    adapter.byId = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A10K3X-if00-port0");
    QTest::newRow("an adapter") << adapter
                                << "Opens /dev/ttyUSB0\npresent\nFT232R USB UART\nmade by FTDI\n"
                                   "VID:PID 0403:6001\nserial number A10K3X\n"
                                   "/dev/serial/by-id/usb-FTDI_FT232R_A10K3X-if00-port0";
    DeviceInfo pty;
    pty.path = QStringLiteral("/dev/pts/3");
    pty.present = true;
    QTest::newRow("nothing more known") << pty << "Opens /dev/pts/3\npresent";
}

void TestPortAdvice::deviceIsDescribed() {
    QFETCH(DeviceInfo, info);
    QTEST(describe(info), "told");
}

#ifdef Q_OS_UNIX
void TestPortAdvice::serialDevicePaths_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("device");
    QTest::newRow("a character device") << "/dev/null" << true;
    QTest::newRow("a regular file") << QCoreApplication::applicationFilePath() << false;
    QTest::newRow("a folder") << "/dev" << false;
    QTest::newRow("missing") << "/dev/no-such-device" << false;
    QTest::newRow("relative") << "dev/null" << false;
    QTest::newRow("a port entry") << "Com1" << false;
}

void TestPortAdvice::serialDevicePaths() {
    QFETCH(QString, text);
    QTEST(isSerialDevicePath(text), "device");
}
#endif

static DeviceInfo comPort(const char* name, const char* description) {
    DeviceInfo d;
    d.path = QLatin1String(name);
    d.present = true;
    d.description = QLatin1String(description);
    return d;
}

void TestPortAdvice::missingComPortListsWhatIsThere_data() {
    QTest::addColumn<QList<DeviceInfo>>("present");
    QTest::addColumn<QString>("told");
    QTest::newRow("nothing") << QList<DeviceInfo>{}
                             << "COM5 does not exist. No COM ports are present: is the adapter "
                                "plugged in? Device Manager lists it under Ports (COM & LPT).";
    QTest::newRow("an adapter elsewhere")
        << QList<DeviceInfo>{comPort("COM1", "Communications Port"),
                             comPort("COM7", "USB Serial Port"), comPort("COM12", "")}
        << "COM5 does not exist. COM ports present:\n  COM1 (Communications Port)\n"
           "  COM7 (USB Serial Port)\n  COM12\n'orvexctl find' tells on which of them a panel "
           "answers.";
}

void TestPortAdvice::missingComPortListsWhatIsThere() {
    QFETCH(QList<DeviceInfo>, present);
    QTEST(winadvice::missingPort(QStringLiteral("COM5"), present), "told");
    QTEST(winadvice::forOpen(winport::Fault::Absent, QStringLiteral("COM5"), present), "told");
}

// Nothing a Windows user is told names what only POSIX has.
void TestPortAdvice::comPortFailuresSayWhatToDo_data() {
    QTest::addColumn<winport::Fault>("fault");
    QTest::addColumn<QString>("onOpen");
    QTest::addColumn<QString>("onTransfer");
    const QString gone = QStringLiteral("COM5 has gone: was the adapter pulled out? Plug it in "
                                        "again and repeat; Device Manager shows the COM number "
                                        "it comes back as.");
    QTest::newRow("in use") << winport::Fault::InUse
                            << "COM5 is in use by another program: close it, or choose another "
                               "port."
                            << "";
    QTest::newRow("access denied")
        << winport::Fault::AccessDenied
        << "Windows does not let this user open COM5: ask the computer's administrator, or "
           "choose another port."
        << "";
    QTest::newRow("removed") << winport::Fault::Removed << gone << gone;
    QTest::newRow("no more to say") << winport::Fault::Other << ""
                                    << "";
}

void TestPortAdvice::comPortFailuresSayWhatToDo() {
    QFETCH(winport::Fault, fault);
    QFETCH(QString, onOpen);
    QFETCH(QString, onTransfer);
    const QList<DeviceInfo> present{comPort("COM3", "USB Serial Port")};
    const QString open = winadvice::forOpen(fault, QStringLiteral("COM5"), present);
    QCOMPARE(open, onOpen);
    QCOMPARE(winadvice::forTransfer(fault, QStringLiteral("COM5")), onTransfer);
    for (const char* posix : {"dialout", "udev", "/proc", "/dev", "lock", "sudo"})
        QVERIFY2(!open.contains(QLatin1String(posix)), qPrintable(open));
}

QTEST_GUILESS_MAIN(TestPortAdvice)
#include "tst_portadvice.moc"
