/*
 * Checks how Windows port names, device IDs, error codes and console events are turned into values
 * the program can act on. The functions under test take plain strings and numbers and return their
 * answer, so neither a port nor Windows is needed. Each test fetches one row at a time from the
 * table function of the same name. openFault and transferFault share the Fault type but read the
 * same code differently, since it can mean one thing while a port is being opened and another once
 * it is open.
 */
#include "ConsoleEvents.h"
#include "WinPortFacts.h"

#include <QtTest>

using namespace orvex;
using namespace orvex::winport;

// Fault is a column type in two of the tables, so Qt's meta-type system has to know it.
Q_DECLARE_METATYPE(orvex::winport::Fault)

// What the Windows adapters read from names, IDs and error codes; pure, so it runs everywhere.
class TestWinPort : public QObject {
    Q_OBJECT
  private slots:
    void devicePaths_data();
    void devicePaths();
    void comNumbers_data();
    void comNumbers();
    void usbIdsAreRead_data();
    void usbIdsAreRead();
    void usbSerialNumbers_data();
    void usbSerialNumbers();
    void descriptionsLoseTheirPort_data();
    void descriptionsLoseTheirPort();
    void openErrors_data();
    void openErrors();
    void transferErrors_data();
    void transferErrors();
    void consoleEventsAreSignals_data();
    void consoleEventsAreSignals();
};

void TestWinPort::devicePaths_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("path");
    QTest::newRow("COM5") << "COM5"
                          << "\\\\.\\COM5";
    // Windows opens COM1 to COM9 by the bare name but higher numbers only with the prefix. As COM5
    // gets it too, callers need not tell the two apart.
    QTest::newRow("COM12, which needs the prefix") << "COM12"
                                                   << "\\\\.\\COM12";
    QTest::newRow("already in full") << "\\\\.\\COM7"
                                     << "\\\\.\\COM7";
    QTest::newRow("a long path") << "\\\\?\\USB#VID_0403"
                                 << "\\\\?\\USB#VID_0403";
    QTest::newRow("a virtual port's name") << "CNCA0"
                                           << "\\\\.\\CNCA0";
}

void TestWinPort::devicePaths() {
    QFETCH(QString, device);
    QTEST(devicePath(device), "path");
}

// Numbers from 1 to 255 count. For these portName gives the plain form, so com7, COM07 and COM7
// are one port; other text comes back unchanged, as COM256 and "COM3:" do.
void TestWinPort::comNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number"); // 0: none
    QTest::addColumn<QString>("name");
    QTest::newRow("COM7") << "COM7" << 7 << "COM7";
    QTest::newRow("lower case") << "com7" << 7 << "COM7";
    QTest::newRow("device namespace") << "\\\\.\\COM12" << 12 << "COM12";
    QTest::newRow("leading zero") << "COM07" << 7 << "COM7";
    QTest::newRow("255") << "COM255" << 255 << "COM255";
    QTest::newRow("256") << "COM256" << 0 << "COM256";
    QTest::newRow("0") << "COM0" << 0 << "COM0";
    QTest::newRow("no number") << "COM" << 0 << "COM";
    // The number has to run to the end of the text, so the colon makes it no COM number at all,
    // rather than 3.
    QTest::newRow("trailing text") << "COM3:" << 0 << "COM3:";
    QTest::newRow("a printer port") << "LPT1" << 0 << "LPT1";
    QTest::newRow("a POSIX path") << "/dev/ttyUSB0" << 0 << "/dev/ttyUSB0";
}

void TestWinPort::comNumbers() {
    QFETCH(QString, text);
    // "No number" becomes the column's 0, which is outside the range of valid ports and so cannot
    // be taken for one.
    QTEST(comNumber(text).value_or(0), "number");
    QTEST(portName(text), "name");
}

// An ID counts only with exactly four hex digits, in either case of letters, and as a field of its
// own, set off by a backslash, & or +. XVID_0403 therefore gives no vendor.
void TestWinPort::usbIdsAreRead_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("vendor");  // -1: none
    QTest::addColumn<int>("product"); // -1: none
    QTest::newRow("instance ID") << "USB\\VID_0403&PID_6001\\A10K3X" << 0x0403 << 0x6001;
    QTest::newRow("hardware ID with revision")
        << "USB\\VID_10C4&PID_EA60&REV_0100" << 0x10c4 << 0xea60;
    QTest::newRow("lower case") << "usb\\vid_067b&pid_2303" << 0x067b << 0x2303;
    QTest::newRow("FTDI's own bus") << "FTDIBUS\\COMPORT&VID_0403&PID_6015" << 0x0403 << 0x6015;
    QTest::newRow("FTDI's instance ID")
        << "FTDIBUS\\VID_0403+PID_6001+A10K3XA\\0000" << 0x0403 << 0x6001;
    QTest::newRow("a motherboard port") << "ACPI\\PNP0501\\1" << -1 << -1;
    // Vendor and product are read apart from each other: the three digits of 403 lose the vendor,
    // while 6001 is still found.
    QTest::newRow("too few digits") << "USB\\VID_403&PID_6001" << -1 << 0x6001;
    QTest::newRow("too many digits") << "USB\\VID_04031&PID_6001" << -1 << 0x6001;
    QTest::newRow("not a field of its own") << "USB\\XVID_0403" << -1 << -1;
    QTest::newRow("empty") << "" << -1 << -1;
}

void TestWinPort::usbIdsAreRead() {
    QFETCH(QString, id);
    const UsbIds ids = usbIds(id);
    // Four hex digits reach no further than 65535, so -1 can stand for a missing ID without
    // clashing with a real one.
    QTEST(ids.vendorId ? int(*ids.vendorId) : -1, "vendor");
    QTEST(ids.productId ? int(*ids.productId) : -1, "product");
}

// The serial number is the last part of the instance ID, but only if the device supplied it.
// Windows makes up that part for devices without one, and then it contains &, as in 6&2B8A1F&0&2.
// Such a value gives an empty text, for it is no property of the device.
void TestWinPort::usbSerialNumbers_data() {
    QTest::addColumn<QString>("instanceId");
    QTest::addColumn<QString>("serial");
    QTest::newRow("the device's own") << "USB\\VID_0403&PID_6001\\A10K3X"
                                      << "A10K3X";
    QTest::newRow("made up by Windows") << "USB\\VID_10C4&PID_EA60\\6&2B8A1F&0&2"
                                        << "";
    QTest::newRow("one interface of several") << "USB\\VID_2341&PID_0043&MI_00\\7&1A2B&0&0000"
                                              << "";
    QTest::newRow("not USB") << "ACPI\\PNP0501\\1"
                             << "";
    QTest::newRow("no vendor") << "USB\\ROOT_HUB30\\4&1234"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestWinPort::usbSerialNumbers() {
    QFETCH(QString, instanceId);
    QTEST(usbSerialNumber(instanceId), "serial");
}

// Only the port asked about, COM3 in each row, is taken off the end, together with the space and
// brackets and in either case of letters. A different port stays, as it is then part of the
// description.
void TestWinPort::descriptionsLoseTheirPort_data() {
    QTest::addColumn<QString>("friendly");
    QTest::addColumn<QString>("description");
    QTest::newRow("its own port") << "USB Serial Port (COM3)"
                                  << "USB Serial Port";
    QTest::newRow("another case") << "USB Serial Port (com3)"
                                  << "USB Serial Port";
    QTest::newRow("another port") << "USB Serial Port (COM4)"
                                  << "USB Serial Port (COM4)";
    QTest::newRow("no port") << "Communications Port"
                             << "Communications Port";
    QTest::newRow("only the port") << " (COM3)"
                                   << "";
}

void TestWinPort::descriptionsLoseTheirPort() {
    QFETCH(QString, friendly);
    QTEST(descriptionOf(friendly, QStringLiteral("COM3")), "description");
}

// listed says whether the port is among those present. It decides what access denied means:
// Windows gives that code for a serial port another program has open, so a listed port is in use,
// while one not listed is really denied.
void TestWinPort::openErrors_data() {
    QTest::addColumn<unsigned long>("code");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<Fault>("fault");
    QTest::newRow("file not found") << error::kFileNotFound << false << Fault::Absent;
    QTest::newRow("path not found") << error::kPathNotFound << false << Fault::Absent;
    QTest::newRow("a name that is no device") << error::kInvalidName << false << Fault::Absent;
    QTest::newRow("sharing violation") << error::kSharingViolation << true << Fault::InUse;
    QTest::newRow("access denied, port listed") << error::kAccessDenied << true << Fault::InUse;
    QTest::newRow("access denied, not listed")
        << error::kAccessDenied << false << Fault::AccessDenied;
    // The list may still hold a port that has just been pulled out, so this code gives Absent
    // although listed is true.
    QTest::newRow("gone while opening") << error::kDeviceNotConnected << true << Fault::Absent;
    QTest::newRow("anything else") << error::kGenFailure << true << Fault::Other;
}

void TestWinPort::openErrors() {
    QFETCH(unsigned long, code);
    QFETCH(bool, listed);
    QTEST(openFault(code, listed), "fault");
}

void TestWinPort::transferErrors_data() {
    QTest::addColumn<unsigned long>("code");
    QTest::addColumn<Fault>("fault");
    // What the common USB serial drivers give once the adapter is pulled out.
    QTest::newRow("bad command") << error::kBadCommand << Fault::Removed;
    // The port was already open, so access denied cannot mean here that another program has it, as
    // it may in openErrors; it means that the adapter is gone.
    QTest::newRow("access denied") << error::kAccessDenied << Fault::Removed;
    QTest::newRow("general failure") << error::kGenFailure << Fault::Removed;
    QTest::newRow("operation aborted") << error::kOperationAborted << Fault::Removed;
    QTest::newRow("device removed") << error::kDeviceRemoved << Fault::Removed;
    QTest::newRow("not connected") << error::kDeviceNotConnected << Fault::Removed;
    QTest::newRow("not ready (a hung-up line under wine)") << error::kNotReady << Fault::Removed;
    // A sharing violation arises on opening, where it gives InUse. In a transfer it says nothing
    // about the adapter.
    QTest::newRow("anything else") << error::kSharingViolation << Fault::Other;
}

void TestWinPort::transferErrors() {
    QFETCH(unsigned long, code);
    QTEST(transferFault(code), "fault");
}

// The signals are plain numbers, 2 for SIGINT, 1 for SIGHUP and 15 for SIGTERM, as the C library
// on Windows has no SIGHUP. endsOnReturn is true where Windows ends the process as soon as the
// handler returns, so that cleaning up has to be finished before it does.
void TestWinPort::consoleEventsAreSignals_data() {
    QTest::addColumn<unsigned long>("event");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("endsOnReturn");
    QTest::addColumn<QString>("told");
    QTest::newRow("Ctrl+C") << console::kCtrlC << 2 << false << "Interrupt";
    QTest::newRow("Ctrl+Break") << console::kCtrlBreak << 2 << false << "Interrupt";
    QTest::newRow("console closed") << console::kClose << 1 << true << "Hangup";
    QTest::newRow("logoff") << console::kLogoff << 1 << true << "Hangup";
    QTest::newRow("shutdown") << console::kShutdown << 15 << true << "Terminated";
    // An event without a meaning here gives signal 0, which is no signal, and must not count as
    // one that ends the process.
    QTest::newRow("an unknown event") << 3ul << 0 << false << "Unknown signal";
}

void TestWinPort::consoleEventsAreSignals() {
    QFETCH(unsigned long, event);
    QFETCH(int, signal);
    // Compared first, so that the text below, made from the expected number, also holds for the
    // number signalForEvent gave.
    QCOMPARE(console::signalForEvent(event), signal);
    QTEST(console::endsProcessOnReturn(event), "endsOnReturn");
    QTEST(QString::fromLatin1(describeSignal(signal)), "told");
}

// No application object is made: the functions under test need neither an event loop nor the
// program's own path.
QTEST_APPLESS_MAIN(TestWinPort)
#include "tst_winport.moc"
