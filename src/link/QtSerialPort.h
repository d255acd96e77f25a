#pragma once

#include "LinkController.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QSerialPort>

namespace orvex {

// The link's port over QSerialPort, always at 9600 baud, no parity, 8 data bits, 1 stop bit
// and no flow control. Port numbers name devices as portsettings::devicePathForPort says.
class QtSerialPort : public QObject, public SerialPort {
    Q_OBJECT
  public:
    static constexpr int kDefaultSendBoundMs = 2000;

    explicit QtSerialPort(QObject* parent = nullptr);

    bool isOpen() const override;
    std::optional<std::string> open(int port) override;
    std::optional<std::string> send(const Bytes& frame) override;
    Bytes readAll() override;
    void close() override;

    // How long send() may wait for the line to take a frame.
    void setSendBoundMs(int ms) { sendBoundMs_ = ms; }
    // The device the last open() used, e.g. "/dev/ttyUSB0".
    QString device() const { return device_; }

  signals:
    // Bytes are waiting (not emitted for those readAll() itself fetches).
    void dataReceived();
    // The device failed after opening, e.g. a USB adapter was pulled out. Emitted once; the
    // port should then be closed.
    void failed(const QString& reason);

  private:
    void onError(QSerialPort::SerialPortError error);
    std::string failure(const QString& reason) const;
    bool waitUntilWritten(const QDeadlineTimer& deadline);
    bool waitUntilLineDrained(const QDeadlineTimer& deadline);
    static void waitForLineTime(qint64 remainingNs);

    QSerialPort port_;
    QString device_;
    int sendBoundMs_ = kDefaultSendBoundMs;
    bool reading_ = false;
    bool failedSignalled_ = false;
};

} // namespace orvex
