#pragma once

#include "NotifyingPort.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orvex {

// The link's port over the Win32 serial API, always at 9600 baud, no parity, 8 data bits,
// 1 stop bit and no flow control. A worker thread reads with short timeouts and keeps what
// arrives until readAll() takes it; its notifications reach the port's own thread through the
// event loop, as QSerialPort's do. The send bound is read at open(). A send holds the handle
// for all its steps.
class WinSerialPort : public NotifyingPort {
    Q_OBJECT
  public:
    explicit WinSerialPort(DeviceForPort deviceForPort, QObject* parent = nullptr);
    ~WinSerialPort() override;

    bool isOpen() const override;
    PortResult open(int port) override;
    PortResult send(const Bytes& frame) override;
    Bytes readAll() override;
    void close() override;

  protected:
    Step handOver(const Bytes& frame, const QDeadlineTimer& deadline) override;
    std::optional<qint64> outputQueued() override;
    Step flushOutput() override;
    void purgeOutput() override;
    PortResult sendFault() const override;

  private:
    class SendTurn;

    PortResult openFailure(unsigned long error) const;
    PortResult transferFailure(unsigned long error) const;
    Step faultWith(unsigned long error);
    void readLoop();
    void deliverArrival();
    void deliverFailure(unsigned long error);

    void* handle_ = nullptr;      // the port's HANDLE: windows.h stays out of this header
    unsigned long sendError_ = 0; // the system's error of the last send step that failed

    std::thread reader_;
    std::atomic<bool> stopping_{false};
    // A handle opened for synchronous I/O takes one call at a time, so a read and a send take
    // turns, and a waiting send goes first.
    std::mutex turnMutex_;
    std::condition_variable turnChanged_;
    bool reading_ = false; // guarded by turnMutex_
    bool sending_ = false; // guarded by turnMutex_

    std::mutex receivedMutex_;
    Bytes received_;             // guarded by receivedMutex_
    bool arrivalQueued_ = false; // guarded by receivedMutex_
};

} // namespace orvex
