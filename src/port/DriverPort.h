#pragma once

#include "NotifyingPort.h"
#include "SerialDriver.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace orvex {

// A port over a SerialDriver that one I/O thread of its own owns: it opens the device, makes
// every call to the driver and lets the device go. The port's thread posts each step to it and
// waits with a bound, so that a driver that never returns cannot hang that thread: such a send
// fails and closes the port, and close() waits a bounded time, asks the system to cancel the
// call, and else leaves the device to the I/O thread, which lets it go once its driver returns.
// A synchronous handle takes one call at a time, so no two threads may share it.
//
// While the link is idle nothing wakes: the I/O thread reads only from a send until the link's
// longest wait for a reply has passed since the last one, and sleeps otherwise. Bytes that came
// while it slept are stale, so a send that starts such a period throws them away first.
// Notifications reach the port's thread through the event loop, each tagged with its line, so
// that what a closed line posted late never touches the next one.
class DriverPort : public NotifyingPort {
    Q_OBJECT
  public:
    // Opens the device, on the I/O thread: the driver, or null with the system's error.
    using OpenDriver = std::function<std::unique_ptr<SerialDriver>(
        const QString& device, int writeBoundMs, unsigned long& error)>;

    // The longest the port's thread waits for the I/O thread to take a step; a driver that
    // keeps to its read timeout returns to it within that. Also the longest close() waits for
    // the I/O thread to end, before and after asking the system to cancel its call.
    static constexpr int kTurnBoundMs = 100;
    // The longest open() waits for the device to open.
    static constexpr int kOpenBoundMs = 1000;
    // How long the I/O thread reads after a send: the link's longest wait for a reply.
    static constexpr int kListenAfterSendMs = 6000;

    DriverPort(DeviceForPort deviceForPort, OpenDriver openDriver, QObject* parent = nullptr);
    ~DriverPort() override;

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

    // What the user is told of a failed open, or of a failed read or write, from the system's
    // error code.
    [[nodiscard]] virtual PortResult openFailure(unsigned long error) const = 0;
    [[nodiscard]] virtual PortResult transferFailure(unsigned long error) const = 0;
    // How long the I/O thread reads after a send.
    virtual std::chrono::milliseconds listenAfterSend() const;

  private:
    struct Line;
    struct Request;
    enum class Ran { Done, NotTaken, Late };

    Ran run(const std::shared_ptr<Request>& request, std::chrono::milliseconds takeBound,
            const QDeadlineTimer& deadline);
    Step stuck(std::chrono::milliseconds waited);
    void deliverArrival(std::uint64_t line);
    void deliverFailure(std::uint64_t line, unsigned long error);
    bool isLine(std::uint64_t line) const;

    OpenDriver openDriver_;
    std::shared_ptr<Line> line_;
    std::uint64_t lines_ = 0;         // lines opened so far, each tagged with its number
    bool stuck_ = false;              // the driver did not return within a bound
    std::optional<PortResult> fault_; // why the last step of a send failed
};

} // namespace orvex
