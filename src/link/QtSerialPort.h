#pragma once

#include "LinkInterfaces.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QSerialPort>

#include <functional>

namespace orvex {

// The link's port over QSerialPort, always at 9600 baud, no parity, 8 data bits, 1 stop bit
// and no flow control.
class QtSerialPort : public QObject, public SerialPort {
    Q_OBJECT
  public:
    static constexpr int kDefaultSendBoundMs = 2000;

    // Names the device a port number opens, e.g. 1 -> "/dev/ttyUSB0".
    using DeviceForPort = std::function<QString(int port)>;

    explicit QtSerialPort(DeviceForPort deviceForPort, QObject* parent = nullptr);

    bool isOpen() const override;
    PortResult open(int port) override;
    PortResult send(const Bytes& frame) override;
    Bytes readAll() override;
    void close() override;

    // How long send() may wait for the line to take a frame.
    void setSendBoundMs(int ms) { sendBoundMs_ = ms; }
    // The device the last open() used, e.g. "/dev/ttyUSB0".
    std::string device() const override { return device_.toStdString(); }

  signals:
    // Bytes are waiting (not emitted for those readAll() itself fetches).
    void dataReceived();
    // The device failed after opening, e.g. a USB adapter was pulled out. Emitted once; the
    // port should then be closed.
    void failed(const QString& reason);

  private:
    void onError(QSerialPort::SerialPortError error);
    PortResult failure(const QString& reason) const;
    bool waitUntilWritten(const QDeadlineTimer& deadline);
    bool waitUntilLineDrained(const QDeadlineTimer& deadline);
    static void waitForLineTime(qint64 remainingNs);

    DeviceForPort deviceForPort_;
    QSerialPort port_;
    QString device_;
    int sendBoundMs_ = kDefaultSendBoundMs;
    bool reading_ = false;
    bool failedSignalled_ = false;
};

} // namespace orvex
