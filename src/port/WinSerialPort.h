#pragma once

#include "NotifyingPort.h"

#include <QString>

#include <memory>

namespace orvex {

// The link's port over the Win32 serial API, always at 9600 baud, no parity, 8 data bits,
// 1 stop bit and no flow control; the port's own settings are put back when it is closed. A
// reader thread reads with short timeouts and keeps what arrives until readAll() takes it; its
// notifications reach the port's own thread through the event loop, as QSerialPort's do. A send
// holds the handle for all its steps. The send bound is read at open().
//
// Synchronous I/O, not overlapped: under wine an overlapped read of a COM port never completes
// and WaitCommEvent completes at once with no event. So that no driver can hang the program, a
// send waits a bounded time for the reader's turn, and close() waits a bounded time for the
// reader, asks the system to cancel its read, and else leaves it to let the device go itself
// once its driver returns.
class WinSerialPort : public NotifyingPort {
    Q_OBJECT
  public:
    // The longest close() waits for the reader, before and after asking the driver to cancel
    // its read; also the longest a send waits for its turn. A driver that keeps to the read
    // timeout returns within 20 ms.
    static constexpr unsigned long kReaderBoundMs = 100;

    explicit WinSerialPort(DeviceForPort deviceForPort, QObject* parent = nullptr);
    ~WinSerialPort() override;

    bool isOpen() const override;
    PortResult open(int port) override;
    PortResult send(const Bytes& frame) override;
    Bytes readAll() override;
    void close() override;
    LineErrors lineErrors() const override;
    void clearLineErrors() override;

  protected:
    Step handOver(const Bytes& frame, const QDeadlineTimer& deadline) override;
    std::optional<qint64> outputQueued() override;
    Step flushOutput() override;
    void purgeOutput() override;
    PortResult sendFault() const override;

  private:
    struct Line;
    class SendTurn;

    PortResult openFailure(unsigned long error) const;
    PortResult transferFailure(unsigned long error) const;
    Step faultWith(unsigned long error);
    void deliverArrival();
    void deliverFailure(unsigned long error);

    // What the reader thread shares; it may outlive the port (see close()).
    std::shared_ptr<Line> line_;
    void* reader_ = nullptr;      // the reader thread's HANDLE: windows.h stays out of this header
    bool turnTaken_ = false;      // the send under way holds the handle
    unsigned long sendError_ = 0; // the system's error of the last send step that failed
};

} // namespace orvex
