// What every adapter of the link's port must do, checked through the interface alone: on Linux
// over QSerialPort, under wine over the Win32 serial API. The line is the panel simulator on a
// pseudo-terminal, which leaves it when the read request arrives; ORVEX_CONTRACT_DEVICE names
// it where the test's script started it (as a COM port under wine), otherwise the test starts
// it itself.
#include "Frames.h"
#include "NotifyingPort.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace orvex;

class TestPortContract : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void closeDuringAReadIsQuick();
    void failedSendIsToldOnceAndCloses();

  private:
    QString device_;
    QTemporaryDir dir_;
    QProcess sim_;
};

void TestPortContract::initTestCase() {
    device_ = qEnvironmentVariable("ORVEX_CONTRACT_DEVICE");
    if (!device_.isEmpty())
        return;
    QVERIFY2(!QStringLiteral(ORVEX_PANEL_SIM_PATH).isEmpty(),
             "no line: set ORVEX_CONTRACT_DEVICE, or build the simulator");
    device_ = dir_.filePath(QStringLiteral("line"));
    sim_.start(QStringLiteral(ORVEX_PANEL_SIM_PATH),
               {QStringLiteral("--link"), device_, QStringLiteral("--hang-up-on"),
                QStringLiteral("read-request")});
    QVERIFY(sim_.waitForReadyRead(5000)); // it prints its terminal once the link is there
}

void TestPortContract::cleanupTestCase() {
    if (sim_.state() == QProcess::NotRunning)
        return;
    sim_.terminate();
    sim_.waitForFinished(3000);
}

// Whatever the port's reading waits on, closing it does not wait for the line.
void TestPortContract::closeDuringAReadIsQuick() {
    std::unique_ptr<NotifyingPort> port = makeSerialPort([this](int) { return device_; });
    for (int round = 0; round < 3; ++round) {
        const PortResult opened = port->open(1);
        QVERIFY2(opened.ok(), opened.detail().c_str());
        QTest::qWait(100); // reading, with nothing on the line
        QElapsedTimer closing;
        closing.start();
        port->close();
        QVERIFY2(closing.elapsed() < 100, qPrintable(QString::number(closing.elapsed())));
        QVERIFY(!port->isOpen());
    }
}

// The device fails a send once its far end has gone: the send says why, with the device's
// name, failed() tells it once, and the port is closed so that the next command opens anew.
void TestPortContract::failedSendIsToldOnceAndCloses() {
    std::unique_ptr<NotifyingPort> port = makeSerialPort([this](int) { return device_; });
    QSignalSpy failures(port.get(), &NotifyingPort::failed);
    const PortResult opened = port->open(1);
    QVERIFY2(opened.ok(), opened.detail().c_str());
    const PortResult first = port->send(BuildReadRequest());
    QVERIFY2(first.ok(), first.detail().c_str());
    // The simulator leaves on that request; nothing is handled meanwhile, so that the next send
    // is the first to meet the line's end.
    QThread::msleep(1000);

    const PortResult second = port->send(BuildReadRequest());
    QVERIFY(!second.ok());
    const QString detail = QString::fromStdString(second.detail());
    QVERIFY2(detail.startsWith(device_ + QStringLiteral(": ")), qPrintable(detail));
    QVERIFY(!port->isOpen());
    QCOMPARE(failures.count(), 1);
    // The reason told may be the system's first word on the fault, and the send's its last.
    const QString told = failures.at(0).at(0).toString();
    QVERIFY2(told.startsWith(device_ + QStringLiteral(": ")), qPrintable(told));
    // Nothing more comes once the port is closed, from the event loop or from a reader.
    QTest::qWait(300);
    QCOMPARE(failures.count(), 1);
    QVERIFY(port->readAll().empty());
    QCOMPARE(QString::fromStdString(port->send(BuildReadRequest()).detail()),
             device_ + QStringLiteral(": the port is not open"));
}

QTEST_GUILESS_MAIN(TestPortContract)
#include "tst_portcontract.moc"
