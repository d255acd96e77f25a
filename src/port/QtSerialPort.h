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
    Bytes readAll() override;
    void close() override;

    // Other programs that have the device open too, which may take the panel's replies.
    std::string sharers() const override;

  protected:
    Step handOver(const Bytes& frame, const QDeadlineTimer& deadline) override;
    std::optional<qint64> outputQueued() override;
    void purgeOutput() override;
    PortResult sendFault() const override;

  private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort port_;
    bool reading_ = false;
};

} // namespace orvex
