#include "Pty.h"
#include "QtSerialPort.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace orvex;
using orvex::test::Pty;

namespace {

Bytes everyByteValue() {
    Bytes b(256);
    for (int i = 0; i < 256; ++i)
        b[std::size_t(i)] = std::uint8_t(i);
    return b;
}

long cpuMs() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

constexpr int kPort = 7;

// "opened" / "sent", or the failure's detail, so a failing check shows why.
QString opened(QtSerialPort& port) {
    const PortResult r = port.open(kPort);
    return r.ok() ? QStringLiteral("opened") : QString::fromStdString(r.detail());
}
QString sent(QtSerialPort& port, const Bytes& frame) {
    const PortResult r = port.send(frame);
    return r.ok() ? QStringLiteral("sent") : QString::fromStdString(r.detail());
}
const QString kOpened = QStringLiteral("opened");
const QString kSent = QStringLiteral("sent");

// The adapter with a send bound short enough for a test to wait out.
class ShortBoundPort : public QtSerialPort {
  public:
    using QtSerialPort::QtSerialPort;
    int sendBoundMs() const override { return 300; }
};

} // namespace

// Checks the adapter against a real pseudo-terminal, which port 7 opens.
class TestQtSerialPort : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();

    void openFailures();
    void lineSettings();
    void bytesPassUnchangedBothWays();
    void sendLastsTheLineTime();
    void readAllFetchesWhatTheDriverHolds();
    void notifiesArrivalFromTheEventLoop();
    void sendIsBoundedWhenTheLineDoesNotTakeIt();
    void hangUpIsReportedOnceAndClosingStopsIt();
    void traceIsOffUnlessAskedFor();
    void deniedDeviceSaysWhy();
    void otherHoldersAreNamed();
    void oneDeviceByTwoNamesTakesOneLock_data();
    void oneDeviceByTwoNamesTakesOneLock();

  private:
    void mapPort(const QString& device) { device_ = device; }
    // Any other number opens nothing, so a port opened by the wrong number shows.
    QtSerialPort::DeviceForPort devices() {
        return [this](int n) {
            return n == kPort ? device_ : dir_.filePath(QStringLiteral("port-%1").arg(n));
        };
    }
    QTemporaryDir dir_;
    QString device_;
    std::unique_ptr<Pty> pty_;
};

void TestQtSerialPort::initTestCase() {
    QVERIFY(dir_.isValid());
}

void TestQtSerialPort::init() {
    pty_ = std::make_unique<Pty>();
    QVERIFY(pty_->isValid());
    mapPort(pty_->path());
}

void TestQtSerialPort::openFailures() {
    const QString missing = dir_.path() + QStringLiteral("/no-such-device");
    mapPort(missing);
    QtSerialPort port{devices()};
    const QStringList told = opened(port).split(QLatin1Char('\n'));
    QCOMPARE(told[0], missing + QStringLiteral(": No such file or directory"));
    // What is there instead, without saying again that it is missing.
    QVERIFY2(told.value(1).startsWith(QStringLiteral("Serial devices present")) ||
                 told.value(1).startsWith(QStringLiteral("No serial devices are present")),
             qPrintable(told.join(QLatin1Char('|'))));
    QVERIFY2(!told.mid(1).join(QLatin1Char('\n')).contains(missing),
             qPrintable(told.join(QLatin1Char('|'))));
    QVERIFY(!port.isOpen());

    mapPort(pty_->path());
    QtSerialPort first{devices()};
    QCOMPARE(opened(first), kOpened);
    QtSerialPort second{devices()}; // the port is busy
    const QString busy = opened(second);
    QVERIFY2(busy.startsWith(pty_->path() + QStringLiteral(": ")), qPrintable(busy));
    QVERIFY(busy.size() > pty_->path().size() + 2);
    QVERIFY(!second.isOpen());
    // The lock file names the holder: this very process.
    const QString holder = QStringLiteral("in use by %1 (pid %2)")
                               .arg(QCoreApplication::applicationName().left(15))
                               .arg(QCoreApplication::applicationPid());
    QVERIFY2(busy.contains(holder), qPrintable(busy));
}

// A pseudo-terminal keeps no parity or data-bit setting; speed, stop bits and flow control
// show through on its far end.
void TestQtSerialPort::lineSettings() {
    QtSerialPort port{devices()};
    QCOMPARE(opened(port), kOpened);
    termios t{};
    QCOMPARE(::tcgetattr(pty_->master(), &t), 0);
    QCOMPARE(cfgetospeed(&t), speed_t(B9600));
    QCOMPARE(cfgetispeed(&t), speed_t(B9600));
    QVERIFY(!(t.c_cflag & CSTOPB));
    QVERIFY(!(t.c_cflag & CRTSCTS));
    QVERIFY(!(t.c_iflag & (IXON | IXOFF)));
}

void TestQtSerialPort::bytesPassUnchangedBothWays() {
    QtSerialPort port{devices()};
    QCOMPARE(opened(port), kOpened);
    const Bytes all = everyByteValue();
    QCOMPARE(sent(port, all), kSent);
    QCOMPARE(pty_->readAvailable(), all);

    pty_->write(all);
    QThread::msleep(50);
    QCOMPARE(port.readAll(), all);
}

// The far end takes the frame at once, but the send lasts as long as a 9600-baud line needs.
void TestQtSerialPort::sendLastsTheLineTime() {
    QtSerialPort port{devices()};
    QCOMPARE(opened(port), kOpened);
    // 255 bytes take 265.6 ms; the upper bound stays below twice that and leaves room for a
    // busy machine.
    const Bytes frame(255, 0x21);
    QElapsedTimer wall;
    wall.start();
    QCOMPARE(sent(port, frame), kSent);
    const qint64 us = wall.nsecsElapsed() / 1000;
    QVERIFY2(us >= 265625 && us < 500000, qPrintable(QString::number(us)));
    QCOMPARE(pty_->readAvailable(), frame);
}

// After a blocking pause most of a reply is still in the driver, not in QSerialPort.
void TestQtSerialPort::readAllFetchesWhatTheDriverHolds() {
    QtSerialPort port{devices()};
    QCOMPARE(opened(port), kOpened);
    QSignalSpy arrivals(&port, &QtSerialPort::dataReceived);
    QSignalSpy failures(&port, &QtSerialPort::failed);
    Bytes reply(118);
    for (std::size_t i = 0; i < reply.size(); ++i)
        reply[i] = std::uint8_t(i * 3);
    pty_->write(reply);
    QThread::msleep(500);
    QCOMPARE(port.readAll().size(), reply.size());
    QCoreApplication::processEvents();
    QCOMPARE(arrivals.count(), 0); // the bytes it fetched itself are not announced again
    QCOMPARE(failures.count(), 0); // the last, empty poll times out: not a fault
    QCOMPARE(port.readAll(), Bytes{});
}

void TestQtSerialPort::notifiesArrivalFromTheEventLoop() {
    QtSerialPort port{devices()};
    QCOMPARE(opened(port), kOpened);
    QSignalSpy arrivals(&port, &QtSerialPort::dataReceived);
    pty_->write({1, 0x21, 0, 0});
    QVERIFY(arrivals.wait(2000));
    QCOMPARE(port.readAll(), (Bytes{1, 0x21, 0, 0}));
}

// Nobody reads the far end, so the terminal's buffer fills and the frame cannot leave.
void TestQtSerialPort::sendIsBoundedWhenTheLineDoesNotTakeIt() {
    ShortBoundPort port{devices()};
    QCOMPARE(opened(port), kOpened);
    const Bytes huge(1 << 20, 0x55);
    QElapsedTimer wall;
    wall.start();
    const long cpuBefore = cpuMs();
    const QString failure = sent(port, huge);
    const qint64 elapsed = wall.elapsed();
    const long cpu = cpuMs() - cpuBefore;
    QCOMPARE(failure, pty_->path() + QStringLiteral(": the frame was not sent within 300 ms"));
    QVERIFY2(elapsed >= 290 && elapsed < 590, qPrintable(QString::number(elapsed))); // < twice
    QVERIFY2(cpu < elapsed / 2, qPrintable(QStringLiteral("cpu %1 ms").arg(cpu)));

    // What was left queued is dropped, so the next frame goes out alone.
    pty_->readAvailable();
    QCOMPARE(sent(port, {0xAA, 0x20, 0x7E, 0xC8}), kSent);
    QCOMPARE(pty_->readAvailable(), (Bytes{0xAA, 0x20, 0x7E, 0xC8}));
}

// The link closes the port from inside the failure signal, as the program wires it.
void TestQtSerialPort::hangUpIsReportedOnceAndClosingStopsIt() {
    QtSerialPort port{devices()};
    QCOMPARE(opened(port), kOpened);
    QSignalSpy failures(&port, &QtSerialPort::failed);
    connect(&port, &QtSerialPort::failed, &port, [&port] { port.close(); });
    const QString path = pty_->path();
    pty_->hangUp();
    QTRY_COMPARE_WITH_TIMEOUT(failures.count(), 1, 2000);
    QVERIFY(failures.at(0).at(0).toString().startsWith(path + QStringLiteral(": ")));
    QVERIFY(!port.isOpen());

    const long cpuBefore = cpuMs();
    QTest::qWait(300);
    QVERIFY2(cpuMs() - cpuBefore < 100, "the event loop keeps spinning on the dead port");
    QCOMPARE(failures.count(), 1);
    QCOMPARE(port.readAll(), Bytes{});
}

namespace {
QStringList gTrace;
void recordTrace(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (qstrcmp(context.category, "orvex.link") == 0)
        gTrace << message;
}
} // namespace

void TestQtSerialPort::traceIsOffUnlessAskedFor() {
    gTrace.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordTrace);
    QtSerialPort port{devices()};
    QCOMPARE(opened(port), kOpened);
    QCOMPARE(sent(port, {0xAA, 0x20, 0x7E, 0xC8}), kSent);
    QVERIFY(gTrace.isEmpty());

    QLoggingCategory::setFilterRules(QStringLiteral("orvex.link.debug=true"));
    QCOMPARE(sent(port, {0xAA, 0x20, 0x7E, 0xC8}), kSent);
    pty_->write({0x01, 0x21, 0xFF});
    QThread::msleep(20);
    QCOMPARE(port.readAll(), (Bytes{0x01, 0x21, 0xFF}));
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    QCOMPARE(gTrace.size(), 2);
    const QRegularExpression line(
        QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} (\\S+) (tx|rx) (.*)$"));
    const auto tx = line.match(gTrace[0]);
    const auto rx = line.match(gTrace[1]);
    QVERIFY2(tx.hasMatch() && rx.hasMatch(), qPrintable(gTrace.join(QLatin1Char('|'))));
    QCOMPARE(tx.captured(1), pty_->path());
    QCOMPARE(tx.captured(2) + QLatin1Char(' ') + tx.captured(3), QStringLiteral("tx aa 20 7e c8"));
    QCOMPARE(rx.captured(2) + QLatin1Char(' ') + rx.captured(3), QStringLiteral("rx 01 21 ff"));
}

// A device this user may not open: the detail names its group and what to do.
void TestQtSerialPort::deniedDeviceSaysWhy() {
    if (::geteuid() == 0)
        QSKIP("root opens the device anyway");
    const QByteArray path = QFile::encodeName(pty_->path());
    QCOMPARE(::chmod(path.constData(), 0), 0);
    QtSerialPort port{devices()};
    const QStringList told = opened(port).split(QLatin1Char('\n'));
    ::chmod(path.constData(), S_IRUSR | S_IWUSR);
    QCOMPARE(told[0], pty_->path() + QStringLiteral(": Permission denied"));
    // Its group is tty, which this user must not be told to join.
    QVERIFY2(told.value(1).startsWith(pty_->path() + QStringLiteral(" is c--------- ")),
             qPrintable(told.join(QLatin1Char('|'))));
    QVERIFY2(!told.join(QLatin1Char('\n')).contains(QStringLiteral("usermod")),
             qPrintable(told.join(QLatin1Char('|'))));
}

// Another program with the device open may take the panel's replies: the detail of a failed
// transfer names it, and never this program itself.
void TestQtSerialPort::otherHoldersAreNamed() {
    QtSerialPort port{devices()};
    QCOMPARE(QString::fromStdString(port.sharers()), QString());
    // Started first: once the port is open, it is exclusive to all but root.
    QProcess holder;
    holder.setStandardInputFile(pty_->path());
    holder.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(holder.waitForStarted(3000));
    const qint64 pid = holder.processId();
    const QString open = opened(port);
    const QString told = QString::fromStdString(port.sharers());
    holder.kill();
    holder.waitForFinished(3000);
    QCOMPARE(open, kOpened);
    QCOMPARE(told, QStringLiteral("%1 is also open in sleep (pid %2), which may take the panel's "
                                  "replies: close that program.")
                       .arg(pty_->path())
                       .arg(pid));
    QCOMPARE(QString::fromStdString(port.sharers()), QString());
}

void TestQtSerialPort::oneDeviceByTwoNamesTakesOneLock_data() {
    QTest::addColumn<bool>("firstByLink");
    QTest::addColumn<bool>("secondByLink");
    QTest::newRow("link, then the terminal") << true << false;
    QTest::newRow("the terminal, then a link") << false << true;
    QTest::newRow("link, then the link") << true << true;
}

// Whatever names the two use, the second is refused by the lock of the first (root, whom the
// terminal's own exclusive mode does not stop, included) and is told who holds it.
void TestQtSerialPort::oneDeviceByTwoNamesTakesOneLock() {
    QFETCH(bool, firstByLink);
    QFETCH(bool, secondByLink);
    const QString link = dir_.filePath(QStringLiteral("panel-link"));
    QFile::remove(link);
    QVERIFY(QFile::link(pty_->path(), link));
    mapPort(firstByLink ? link : pty_->path());
    QtSerialPort first{devices()};
    QCOMPARE(opened(first), kOpened);
    mapPort(secondByLink ? link : pty_->path());
    QtSerialPort second{devices()};
    const QString refused = opened(second);
    QVERIFY(!second.isOpen());
    // Told by the name it was given, and the holder by the device the lock is on.
    QVERIFY2(refused.startsWith((secondByLink ? link : pty_->path()) + QStringLiteral(": ")),
             qPrintable(refused));
    const QString holder = QStringLiteral("%1 is in use by %2 (pid %3)")
                               .arg(pty_->path(), QCoreApplication::applicationName().left(15))
                               .arg(QCoreApplication::applicationPid());
    QVERIFY2(refused.contains(holder), qPrintable(refused));
    // Nothing reached the line.
    QVERIFY(pty_->readAvailable().empty());
    first.close();
    QCOMPARE(opened(second), kOpened);
}

QTEST_GUILESS_MAIN(TestQtSerialPort)
#include "tst_qtserialport.moc"
