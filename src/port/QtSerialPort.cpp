// Built on POSIX systems only; Windows has its own adapter, WinSerialPort.
#include "QtSerialPort.h"

#include "LineTime.h"
#include "LinkTrace.h"
#include "LockFiles.h"
#include "OpenHolders.h"
#include "PortAdvice.h"
#include "PortPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/ioctl.h>
#include <termios.h>

namespace orvex {

namespace {

// Enough for any reply; a device that keeps talking cannot hold readAll() forever.
constexpr int kMaxReadPolls = 1000;
static_assert(kBaudRate == QSerialPort::Baud9600);

bool isFault(QSerialPort::SerialPortError error) {
    // A hung-up device shows as a read error that repeats on every event-loop pass until
    // the port is closed, so it counts as a fault like a vanished one.
    return error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
           error == QSerialPort::WriteError;
}

// Whether process `pid` holds the master of pseudo-terminal `device`: it is the other end of
// the line, the panel or what stands in for it, and no program in the way.
bool holdsTheOtherEnd(qint64 pid, const QString& device) {
    const QString target = QFileInfo(device).canonicalFilePath();
    if (!target.startsWith(QLatin1String("/dev/pts/")))
        return false;
    const QByteArray index = QStringLiteral("tty-index:\t%1\n").arg(target.mid(9)).toLatin1();
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    for (const QFileInfo& fd : QDir(proc + QStringLiteral("fd")).entryInfoList(QDir::System)) {
        if (!fd.symLinkTarget().endsWith(QLatin1String("ptmx")))
            continue;
        QFile info(proc + QStringLiteral("fdinfo/") + fd.fileName());
        if (info.open(QIODevice::ReadOnly) && info.readAll().contains(index))
            return true;
    }
    return false;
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

// QSerialPort takes its lock file by the name it opens, so the name given is resolved first.
PortResult QtSerialPort::open(int port) {
    const QString path = deviceToOpen(nameDevice(port));
    port_.setPortName(path);
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setParity(QSerialPort::NoParity);
    port_.setDataBits(QSerialPort::Data8);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    // QSerialPort would call this a permission error. A device not there is told as such.
    if (const std::optional<QString> tooLong = portadvice::lockNameTooLong(path);
        tooLong && QFileInfo::exists(path))
        return failure(*tooLong);
    if (!port_.open(QIODevice::ReadWrite)) {
        const QString advice = portadvice::explainOpenFailure(
            path, port_.error(), port_.errorString(),
            [this](const QString& device) { return portOpening(device); }, addressee());
        return failure(port_.errorString(), advice);
    }
    armFailed();
    return PortResult::success();
}

// write() only queues; QSerialPort hands bytes to the driver inside waitForBytesWritten,
// which may return after part of them.
NotifyingPort::Step QtSerialPort::handOver(const Bytes& frame, const QDeadlineTimer& deadline) {
    const auto size = static_cast<qint64>(frame.size());
    if (port_.write(reinterpret_cast<const char*>(frame.data()), size) != size)
        return Step::Fault;
    bool failed = false;
    while (!failed && port_.isOpen() && port_.bytesToWrite() > 0) {
        if (deadline.hasExpired())
            return Step::TimedOut;
        failed = !port_.waitForBytesWritten(static_cast<int>(deadline.remainingTime())) &&
                 port_.error() != QSerialPort::TimeoutError;
    }
    if (!failed && port_.isOpen())
        return Step::Done;
    return isFault(port_.error()) ? Step::Fault : Step::TimedOut;
}

std::optional<qint64> QtSerialPort::outputQueued() {
    int queued = 0;
    if (::ioctl(static_cast<int>(port_.handle()), TIOCOUTQ, &queued) != 0)
        return std::nullopt;
    return queued;
}

void QtSerialPort::purgeOutput() {
    port_.clear(QSerialPort::Output);
}

PortResult QtSerialPort::sendFault() const {
    return failure(port_.errorString());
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
    if (port_.isOpen())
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
    others.removeIf([&device](const portadvice::OpenHolder& h) {
        return h.pid == QCoreApplication::applicationPid() || holdsTheOtherEnd(h.pid, device);
    });
    return portadvice::sharedWith(device, others).toStdString();
}

} // namespace orvex
