/*
 * Checks, word for word, the advice given to a user whose serial port cannot be found or opened.
 * Modes, groups, USB IDs and lists of ports are passed in by hand, so the expected text is the
 * same on whatever machine runs it; the check of device paths looks at the real file system
 * instead. Each table function fills rows, and its namesake fetches them one at a time, passes
 * them to the advice functions and compares the answers. The POSIX half is compiled on Unix alone,
 * while device descriptions and COM port advice are checked on other platforms too.
 */
#include "DeviceInfo.h"
#include "PortAdviceWin.h"

#include <QCoreApplication>
#include <QtTest>

// Groups, modes and character devices are POSIX's (lock files and open holders have tests of
// their own); the Windows texts are tested everywhere.
#ifdef Q_OS_UNIX
#include "PortAdvice.h"

using namespace orvex::portadvice;
using orvex::Addressee;

// Column types have to be known to Qt's meta-type system, which addColumn and QFETCH go through.
// The macro belongs outside any namespace, hence the full names.
Q_DECLARE_METATYPE(orvex::portadvice::DeviceAccess)
Q_DECLARE_METATYPE(orvex::portadvice::SerialGroup)
Q_DECLARE_METATYPE(orvex::portadvice::RuleMatch)
Q_DECLARE_METATYPE(orvex::Addressee)
#endif

using namespace orvex;

// These two are columns in the tests that run on each platform, so they stand outside the Unix
// block.
Q_DECLARE_METATYPE(orvex::DeviceInfo)
Q_DECLARE_METATYPE(orvex::winport::Fault)

class TestPortAdvice : public QObject {
    Q_OBJECT
  private slots:
#ifdef Q_OS_UNIX
    // A slot declared inside this block needs its definition inside a Q_OS_UNIX block as well, and
    // the other way round, or the build breaks on other systems.
    void missingDeviceListsWhatIsThere_data();
    void missingDeviceListsWhatIsThere();
    void permissionSaysWhatToDo_data();
    void permissionSaysWhatToDo();
    void modeIsShownAsLsDoes_data();
    void modeIsShownAsLsDoes();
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
    // An empty list gives a question about the adapter instead of a heading with nothing under it.
    QTest::newRow("nothing") << QList<PresentDevice>{} << Addressee::Window
                             << "No serial devices are present: is the adapter plugged in?";
    // The third field is the Com number that opens the device, if it has one: 2 puts "Com2:"
    // before /dev/ttyUSB1. Without a number the line starts with the path and tells how to reach
    // the device all the same. An empty description leaves no empty brackets behind.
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

// The file type bits of a character device, as stat gives them. Joined with 0660 they make
// 0020660, which the advice shows as crw-rw----.
constexpr unsigned kChar = 0020000;

// Rows give just the permission bits; the type is added here. The two flags are apart on purpose:
// inGroup says that the user is listed in the device's group, sessionHasGroup that the running
// session has it too.
DeviceAccess access(unsigned permissions, const char* owner, const char* group, bool inGroup,
                    bool sessionHasGroup) {
    return {kChar | permissions, QLatin1String(owner), QLatin1String(group), inGroup,
            sessionHasGroup};
}

// Shared by the rows whose advice is a udev rule. Reloading makes udev read the new rule, and the
// trigger applies it to devices already plugged in, which would otherwise keep their old mode.
const QString kRuleSteps =
    QStringLiteral("then apply it with\n  sudo udevadm control --reload-rules && sudo udevadm "
                   "trigger --subsystem-match=tty");

// The advice before and after the steps that apply a rule.
QString aroundRuleSteps(const char* before, const char* after = "") {
    // after stays empty for a user whose session already has the serial group: once the rule is
    // applied, nothing is left to do.
    return QString::fromUtf8(before) + kRuleSteps + QString::fromUtf8(after);
}

} // namespace

// The cases turn on a few questions: may the device's group read and write it, is that a group one
// should join, is the user in it, and does the session have it? Where the group will do, the
// advice is about membership. Where it will not, a udev rule gives the device to the serial group,
// followed by whatever the user still lacks for that group.
void TestPortAdvice::permissionSaysWhatToDo_data() {
    QTest::addColumn<DeviceAccess>("access");
    QTest::addColumn<SerialGroup>("serial");
    QTest::addColumn<RuleMatch>("match");
    QTest::addColumn<QString>("told");
    // With USB IDs the rule matches the adapter by its attributes, whatever ttyUSB number it gets.
    // An on-board port has no such IDs and is matched by its kernel name.
    const RuleMatch ftdi{0x0403, 0x6001, QStringLiteral("ttyUSB0")};
    const RuleMatch onBoard{std::nullopt, std::nullopt, QStringLiteral("ttyS0")};
    // After the name the flags read: the group exists, the user is listed in it, the session has
    // it. The last two can differ because a session takes its groups at login and does not see
    // later additions.
    const SerialGroup outside{QStringLiteral("dialout"), true, false, false};
    const SerialGroup member{QStringLiteral("dialout"), true, true, true};
    // 0660 lets group dialout read and write, so membership is the one thing missing and no rule
    // is offered, although the adapter's IDs are known.
    QTest::newRow("group may open it, not in it")
        << access(0660, "root", "dialout", false, false) << outside << ftdi
        << "/dev/ttyUSB0 belongs to group dialout. Add yourself to it with\n  sudo usermod -aG "
           "dialout $USER\nthen log out and in again.";
    // The device's flags say that the user is listed, while the serial group's say not. The
    // device's own group may open it, so its flags decide here.
    QTest::newRow("added, session older")
        << access(0660, "root", "dialout", true, false) << outside << ftdi
        << "You are in group dialout, which may open /dev/ttyUSB0, but this session started "
           "before you were added: log out and in again.";
    // Mode and groups both allow this open, so the advice shows what it went by and points to
    // causes that mode bits do not tell.
    QTest::newRow("in the group and the session, yet refused")
        << access(0660, "root", "dialout", true, true) << member << ftdi
        << "/dev/ttyUSB0 is crw-rw---- root:dialout and this session is in group dialout, yet "
           "the system refuses it: an access list or a security policy may forbid it (getfacl "
           "/dev/ttyUSB0 shows the list).";
    // 0600 gives the group nothing, so joining it would not help. The IDs are printed as four hex
    // digits, 0x0403 as 0403, because udev compares them as text. The user is outside dialout, so
    // joining it comes after the rule.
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
    // Group root may read and write, and the user is even in it, yet the advice does not build on
    // it: root does not count as safe to join. The session already has dialout, so the text ends
    // with the steps for the rule.
    QTest::newRow("group root may open it")
        << access(0660, "root", "root", true, true) << member << onBoard
        << aroundRuleSteps(
               "/dev/ttyUSB0 is crw-rw---- root:root, so no group that is safe to join may read "
               "and "
               "write it.\nThe standard fix is a udev rule that gives it to group dialout. Put "
               "this line in "
               "/etc/udev/rules.d/99-orvex-serial.rules:\n  SUBSYSTEM==\"tty\", KERNEL==\"ttyS0\", "
               "MODE=\"0660\", GROUP=\"dialout\"\n");
    // Group tty is turned down like root, in spite of its 0660. The user is listed in dialout but
    // the session does not have it, so usermod is left out and a new login remains.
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
    // 0620 lets the group write but not read, which is not enough. The kernel name pts/3 shows a
    // pseudo-terminal, for which a udev rule would do nothing, so none is offered.
    QTest::newRow("a pseudo-terminal's default")
        << access(0620, "root", "tty", false, false) << outside
        << RuleMatch{std::nullopt, std::nullopt, QStringLiteral("pts/3")}
        << "/dev/ttyUSB0 is crw--w---- root:tty, so no group that is safe to join may read and "
           "write it. It is a pseudo-terminal, which udev does not manage: the program that made "
           "it decides who may open it.";
    // The user is in uucp, but 0640 lets that group do no more than read. dialout does not exist
    // here, so making it comes first: the rule names it and usermod adds to it, and both need it
    // to be there.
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
    // The path is the same for each row, so the text speaks of /dev/ttyUSB0 even where the rule
    // matches ttyS0. The fetched access hides the helper function of that name.
    const QString told = permissionDenied(QStringLiteral("/dev/ttyUSB0"), access, serial, match);
    QTEST(told, "told");
}

// After the leading 0, the first two octal digits are the file type: 02 gives c, 06 b, 10 a dash
// and 04 d. The third holds set-uid (4), set-gid (2) and sticky (1), which are shown in the place
// of an x. The last three are the usual permissions.
void TestPortAdvice::modeIsShownAsLsDoes_data() {
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a device for its owner") << 0020600u << "crw-------";
    QTest::newRow("a pseudo-terminal") << 0020620u << "crw--w----";
    QTest::newRow("a block device") << 0060660u << "brw-rw----";
    // Type 10, then 4 for set-uid, then 755. The owner also has x, so the s is small.
    QTest::newRow("a program, set-uid") << 0104755u << "-rwsr-xr-x";
    // 644 gives the group no x, so the 2 for set-gid shows as a capital S in its place.
    QTest::newRow("set-gid without x") << 0102644u << "-rw-r-Sr--";
    // The final 7 gives others x, so the sticky bit shows as a small t.
    QTest::newRow("a sticky folder") << 0041777u << "drwxrwxrwt";
}

void TestPortAdvice::modeIsShownAsLsDoes() {
    QFETCH(unsigned, mode);
    QTEST(modeText(mode), "shown");
}

#endif

void TestPortAdvice::deviceIsDescribed_data() {
    QTest::addColumn<DeviceInfo>("info");
    QTest::addColumn<QString>("told");
    DeviceInfo missing;
    missing.path = QStringLiteral("/dev/ttyUSB3");
    // present is not set and counts as false, so the text stops after "not present".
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
    // Each known fact gets a line of its own in a fixed order, the IDs as four hex digits each
    // with their leading zeros.
    QTest::newRow("an adapter") << adapter
                                << "Opens /dev/ttyUSB0\npresent\nFT232R USB UART\nmade by FTDI\n"
                                   "VID:PID 0403:6001\nserial number A10K3X\n"
                                   "/dev/serial/by-id/usb-FTDI_FT232R_A10K3X-if00-port0";
    // Facts that are not set leave no line behind: no bare "made by", no IDs of zero.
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
    // /dev/null is no serial line and still passes: what counts is a character device at an
    // absolute path, not whether it is a terminal.
    QTest::newRow("a character device") << "/dev/null" << true;
    // This program's own file is sure to exist and to be no device. applicationFilePath needs an
    // application object, so this test cannot do with a main that makes none.
    QTest::newRow("a regular file") << QCoreApplication::applicationFilePath() << false;
    QTest::newRow("a folder") << "/dev" << false;
    QTest::newRow("missing") << "/dev/no-such-device" << false;
    // Without the leading slash the path would depend on the working directory, so it is refused
    // even where it would lead to the device.
    QTest::newRow("relative") << "dev/null" << false;
    QTest::newRow("a port entry") << "Com1" << false;
}

void TestPortAdvice::serialDevicePaths() {
    QFETCH(QString, text);
    QTEST(isSerialDevicePath(text), "device");
}
#endif

// Port name and description are enough for the texts on COM ports; the other fields keep their
// defaults. It stands outside the Unix blocks because those tests run everywhere.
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
    // COM12 has an empty description, so its line has no brackets. The hint about Device Manager
    // belongs to the empty list above and is absent here.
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
    // An open that fails with Absent must give the very same text as missingPort, list of ports
    // included.
    QTEST(winadvice::forOpen(winport::Fault::Absent, QStringLiteral("COM5"), present), "told");
}

// Nothing a Windows user is told names what only POSIX has.
void TestPortAdvice::comPortFailuresSayWhatToDo_data() {
    QTest::addColumn<winport::Fault>("fault");
    QTest::addColumn<QString>("onOpen");
    QTest::addColumn<QString>("onTransfer");
    // One text for both columns: an adapter pulled out is told in the same words whether opening
    // or a later transfer noticed it.
    const QString gone = QStringLiteral("COM5 has gone: was the adapter pulled out? Plug it in "
                                        "again and repeat; Device Manager shows the COM number "
                                        "it comes back as.");
    // Being in use or denied is a matter of opening, so a transfer has nothing to say about
    // either.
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
    // An empty text means that there is no advice to add. Absent has no row here, since its text
    // needs the list of ports; missingComPortListsWhatIsThere covers it.
    QTest::newRow("no more to say") << winport::Fault::Other << ""
                                    << "";
}

void TestPortAdvice::comPortFailuresSayWhatToDo() {
    QFETCH(winport::Fault, fault);
    QFETCH(QString, onOpen);
    QFETCH(QString, onTransfer);
    // COM3 is there to show that the list stays out of these texts: no expected answer names it.
    const QList<DeviceInfo> present{comPort("COM3", "USB Serial Port")};
    const QString open = winadvice::forOpen(fault, QStringLiteral("COM5"), present);
    QCOMPARE(open, onOpen);
    QCOMPARE(winadvice::forTransfer(fault, QStringLiteral("COM5")), onTransfer);
    // The open text already equals the table's here, so this guards the table itself against POSIX
    // words. Parts of words count and case matters: "block" would fail because of "lock", while
    // "Device Manager" passes, having no "/dev".
    for (const char* posix : {"dialout", "udev", "/proc", "/dev", "lock", "sudo"})
        QVERIFY2(!open.contains(QLatin1String(posix)), qPrintable(open));
}

// The application object made here is what applicationFilePath relies on above.
QTEST_GUILESS_MAIN(TestPortAdvice)
#include "tst_portadvice.moc"
