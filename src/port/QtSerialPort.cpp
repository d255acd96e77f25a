#include "QtSerialPort.h"

#include "LineTime.h"
#include "LinkTrace.h"
#include "PortAdvice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace orvex {

namespace {

// Enough for any reply; a device that keeps talking cannot hold readAll() forever.
constexpr int kMaxReadPolls = 1000;
constexpr unsigned long kDrainPollMs = 1;
static_assert(kBaudRate == QSerialPort::Baud9600);

bool isFault(QSerialPort::SerialPortError error) {
    // A hung-up device shows as a read error that repeats on every event-loop pass until
    // the port is closed, so it counts as a fault like a vanished one.
    return error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
           error == QSerialPort::WriteError;
}

} // namespace

std::unique_ptr<NotifyingPort> makeSerialPort(NotifyingPort::DeviceForPort devices,
                                              QObject* parent) {
    return std::make_unique<QtSerialPort>(std::move(devices), parent);
}

QtSerialPort::QtSerialPort(DeviceForPort deviceForPort, QObject* parent)
    : NotifyingPort(std::move(deviceForPort), parent) {
    connect(&port_, &QSerialPort::readyRead, this, [this] {
        if (!reading_)
            emit dataReceived();
    });
    connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
}

bool QtSerialPort::isOpen() const {
    return port_.isOpen();
}

PortResult QtSerialPort::open(int port) {
    port_.setPortName(nameDevice(port));
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setParity(QSerialPort::NoParity);
    port_.setDataBits(QSerialPort::Data8);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        const QString advice = portadvice::explainOpenFailure(
            openedDevice(), port_.error(), port_.errorString(),
            [this](const QString& device) { return portOpening(device); });
        return failure(port_.errorString(), advice);
    }
    armFailed();
    return PortResult::success();
}

PortResult QtSerialPort::send(const Bytes& frame) {
    if (!port_.isOpen())
        return failure(QStringLiteral("the port is not open"));
    const QDeadlineTimer deadline(sendBoundMs());
    QElapsedTimer sending;
    sending.start();
    const auto size = static_cast<qint64>(frame.size());
    traceBytes("tx", openedDevice(), reinterpret_cast<const char*>(frame.data()), size);
    if (port_.write(reinterpret_cast<const char*>(frame.data()), size) != size)
        return failure(port_.errorString());
    if (!waitUntilWritten(deadline) || !waitUntilLineDrained(deadline)) {
        // Stale bytes left queued would run into the next frame.
        if (port_.isOpen())
            port_.clear(QSerialPort::Output);
        if (isFault(port_.error()))
            return failure(port_.errorString());
        return sendTimedOut();
    }
    waitForLineTime(lineTime(frame.size()).count() - sending.nsecsElapsed());
    return PortResult::success();
}

// A USB adapter may hold a whole frame in its own buffer once the driver's queue is empty,
// and a pseudo-terminal takes it at once; neither has put it on a 9600-baud line yet. The
// pauses between frames must start when the frame has left, so wait out its line time.
void QtSerialPort::waitForLineTime(qint64 remainingNs) {
    if (remainingNs > 0)
        QThread::usleep(static_cast<unsigned long>((remainingNs + 999) / 1000));
}

// write() only queues; QSerialPort hands bytes to the driver inside waitForBytesWritten,
// which may return after part of them.
bool QtSerialPort::waitUntilWritten(const QDeadlineTimer& deadline) {
    while (port_.isOpen() && port_.bytesToWrite() > 0) {
        if (deadline.hasExpired())
            return false;
        if (!port_.waitForBytesWritten(static_cast<int>(deadline.remainingTime())) &&
            port_.error() != QSerialPort::TimeoutError)
            return false;
    }
    return port_.isOpen();
}

// The driver's queue empties at line speed (51 bytes take about 53 ms at 9600 baud). Polled
// with short sleeps rather than tcdrain() so that the wait stays bounded.
bool QtSerialPort::waitUntilLineDrained(const QDeadlineTimer& deadline) {
#ifdef Q_OS_UNIX
    for (;;) {
        int queued = 0;
        if (::ioctl(static_cast<int>(port_.handle()), TIOCOUTQ, &queued) != 0 || queued <= 0)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kDrainPollMs);
    }
#else
    Q_UNUSED(deadline);
    return true;
#endif
}

// QSerialPort takes bytes from the OS only in the event loop or in waitForReadyRead, so after
// a blocking pause most of a reply is still in the driver. The last, empty poll reports a
// timeout, which only means that nothing more is waiting.
Bytes QtSerialPort::readAll() {
    if (!port_.isOpen())
        return {};
    reading_ = true;
    for (int i = 0; i < kMaxReadPolls && port_.isOpen() && port_.waitForReadyRead(0); ++i) {
    }
    reading_ = false;
    if (port_.error() == QSerialPort::TimeoutError)
        port_.clearError();
    const QByteArray data = port_.readAll();
    traceBytes("rx", openedDevice(), data.constData(), data.size());
    const auto* first = reinterpret_cast<const std::uint8_t*>(data.constData());
    return Bytes(first, first + data.size());
}

void QtSerialPort::close() {
    port_.close();
}

void QtSerialPort::onError(QSerialPort::SerialPortError error) {
    if (!isFault(error) || !port_.isOpen() || !firstFailure())
        return;
    emit failed(QString::fromStdString(
        failure(port_.errorString(), QString::fromStdString(sharers())).detail()));
}

std::string QtSerialPort::sharers() const {
    const QString& device = openedDevice();
    if (device.isEmpty())
        return {};
    QList<portadvice::OpenHolder> others = portadvice::openHolders(device);
    others.removeIf([](const portadvice::OpenHolder& h) {
        return h.pid == QCoreApplication::applicationPid();
    });
    return portadvice::sharedWith(device, others).toStdString();
}

} // namespace orvex
