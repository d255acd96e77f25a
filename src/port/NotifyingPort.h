#pragma once

#include "Addressee.h"
#include "LinkInterfaces.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace orvex {

// The link's port as the window and orvexctl hold it: the SerialPort calls, and the
// notifications that reach them through the event loop. A send is the same on every system
// (handed to the driver, drained, its line time waited out, what is left purged) and so is
// written here; an adapter gives only the driver's steps.
//
// The adapters' contract: a send the device fails (a write or drain error, not a bound that
// ran out) emits failed() and closes the port, so that the next command opens it anew.
class NotifyingPort : public QObject, public SerialPort {
    Q_OBJECT
  public:
    // Names the device a port number opens, e.g. 1 -> "/dev/ttyUSB0" or 5 -> "COM5".
    using DeviceForPort = std::function<QString(int port)>;
    // The Com number that opens a device, for advice on a missing one.
    using PortForDevice = std::function<std::optional<int>(const QString& device)>;

    static constexpr int kDefaultSendBoundMs = 2000;

    explicit NotifyingPort(DeviceForPort deviceForPort, QObject* parent = nullptr)
        : QObject(parent), deviceForPort_(std::move(deviceForPort)) {}

    // Who tells the Com number that opens a device, for advice that names one; without it the
    // advice names none.
    void setPortForDevice(PortForDevice portForDevice) {
        portForDevice_ = std::move(portForDevice);
    }

    // Whose words the advice on a failed open is in.
    void setAddressee(Addressee addressee) { addressee_ = addressee; }
    Addressee addressee() const { return addressee_; }

    // The device the last open() used, e.g. "/dev/ttyUSB0" or "COM5".
    std::string device() const override { return device_.toStdString(); }

    // Writes the frame and waits, within the send bound, until the line has sent it.
    PortResult send(const Bytes& frame) override;
    // Whether send() also waits out the frame's time on the line, so that a pause after it
    // starts once the frame has left. A search, which pauses after no request and sends one to
    // many ports in turn, need not: each wait would delay the next port's.
    void setLineTimeWaited(bool waited) { lineTimeWaited_ = waited; }
    void trace(const std::string& note) override;

  signals:
    // Bytes are waiting (not emitted for those readAll() itself fetches).
    void dataReceived();
    // The device failed after opening, e.g. a USB adapter was pulled out. Emitted once; the
    // port should then be closed.
    void failed(const QString& reason);

  protected:
    // How one of a send's steps ended at the driver.
    enum class Step { Done, TimedOut, Fault };

    // Hands the whole frame to the driver, by the deadline.
    virtual Step handOver(const Bytes& frame, const QDeadlineTimer& deadline) = 0;
    // The bytes the driver still holds to send; none when it cannot tell, so that the wait
    // ends rather than guesses.
    virtual std::optional<qint64> outputQueued() = 0;
    // Asks the driver to have sent what it holds; where it cannot tell, it waits for the line.
    virtual Step flushOutput() { return Step::Done; }
    // Throws away what the driver holds to send.
    virtual void purgeOutput() = 0;
    // The driver's reason for the last Fault, with its advice.
    [[nodiscard]] virtual PortResult sendFault() const = 0;

    // The device that port number opens, which open() then names in what it tells.
    const QString& nameDevice(int port) {
        device_ = deviceForPort_(port);
        return device_;
    }
    const QString& openedDevice() const { return device_; }
    // How long send() may wait for the line to take a frame.
    virtual int sendBoundMs() const { return kDefaultSendBoundMs; }
    std::optional<int> portOpening(const QString& device) const {
        return portForDevice_ ? portForDevice_(device) : std::nullopt;
    }

    // A failure of the device, told with its name, and the advice on it, if any, on a line of
    // its own.
    [[nodiscard]] PortResult failure(const QString& reason, const QString& advice = {}) const;
    // send() gave up: the line did not take the frame within the bound.
    [[nodiscard]] PortResult sendTimedOut() const;
    // failed() is emitted once a time the port is open: armFailed() at open, and then only the
    // first fault finds firstFailure() true.
    void armFailed() { failedSignalled_ = false; }
    bool firstFailure() { return !std::exchange(failedSignalled_, true); }

  private:
    Step drain(const QDeadlineTimer& deadline);
    PortResult faulted(PortResult fault);

    DeviceForPort deviceForPort_;
    PortForDevice portForDevice_;
    Addressee addressee_ = Addressee::Window;
    QString device_;
    bool failedSignalled_ = false;
    bool lineTimeWaited_ = true;
};

// This system's port: over QSerialPort on POSIX, over the Win32 serial API on Windows.
[[nodiscard]] std::unique_ptr<NotifyingPort> makeSerialPort(NotifyingPort::DeviceForPort devices,
                                                            QObject* parent = nullptr);

} // namespace orvex
