#pragma once

#include "NotifyingPort.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QSerialPort>

namespace orvex {

// The link's port over QSerialPort, always at 9600 baud, no parity, 8 data bits, 1 stop bit
// and no flow control.
class QtSerialPort : public NotifyingPort {
    Q_OBJECT
  public:
    explicit QtSerialPort(DeviceForPort deviceForPort, QObject* parent = nullptr);

    bool isOpen() const override;
    PortResult open(int port) override;
    PortResult send(const Bytes& frame) override;
    Bytes readAll() override;
    void close() override;

    // Other programs that have the device open too, which may take the panel's replies.
    std::string sharers() const override;

  private:
    void onError(QSerialPort::SerialPortError error);
    bool waitUntilWritten(const QDeadlineTimer& deadline);
    bool waitUntilLineDrained(const QDeadlineTimer& deadline);
    static void waitForLineTime(qint64 remainingNs);

    QSerialPort port_;
    bool reading_ = false;
};

} // namespace orvex
