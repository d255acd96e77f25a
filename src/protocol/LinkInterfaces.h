#pragma once

#include "Bytes.h"
#include "ConfigImage.h"
#include "Frames.h"
#include "LineErrors.h"
#include "LinkMessages.h"
#include "Sleeper.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace orvex {

// What a port operation did: succeeded, or failed with a detail for the user, e.g.
// "/dev/ttyUSB0: Permission denied".
class [[nodiscard]] PortResult {
  public:
    static PortResult success() { return PortResult(); }
    static PortResult failure(std::string detail) { return PortResult(std::move(detail)); }

    bool ok() const { return !failed_; }
    const std::string& detail() const { return detail_; }

  private:
    PortResult() = default;
    explicit PortResult(std::string detail) : failed_(true), detail_(std::move(detail)) {}

    bool failed_ = false;
    std::string detail_;
};

// The stored port choice as the link reads it each time it opens the port.
struct CommPortSetting {
    std::string text; // what is stored, or the default "1"
    // Set when the settings could not be read: which file and why. The text is then only the
    // default and must not be used.
    std::optional<std::string> unreadable;
};

// The port the link drives.
class SerialPort {
  public:
    virtual ~SerialPort() = default;
    virtual bool isOpen() const = 0;
    // Opens port number `port` at 9600 8N1.
    virtual PortResult open(int port) = 0;
    // Writes the frame and waits, within a bound, until the line has sent it.
    virtual PortResult send(const Bytes& frame) = 0;
    // Every byte waiting now; nothing when the port is closed.
    virtual Bytes readAll() = 0;
    virtual void close() = 0;
    // The device the last open() used, for the user; empty when it has no name to show.
    virtual std::string device() const { return {}; }
    // Other programs that have the device open too, for the user; empty when none are known.
    virtual std::string sharers() const { return {}; }
    // A line for the link's trace, beside the bytes each way.
    virtual void trace(const std::string& /*note*/) {}
    // The line's errors since clearLineErrors(), where the port is told them.
    virtual LineErrors lineErrors() const { return {}; }
    virtual void clearLineErrors() {}
};

// The one-second timer that supervises a transfer; its ticks reach LinkController::onTimerTick.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// How a command, or the reply or tick that ended a transfer, came out.
struct LinkOutcome {
    LinkMessage message;
    std::string detail;
    // A read's reply, for UploadCompleted: what to show before the message is told.
    std::optional<ReadReply> reply;
    // The panel's address after a completed address change.
    std::optional<std::uint8_t> newAddress;
};

// What the link needs from whoever drives it: the port choice, and someone to take outcomes.
class LinkHost {
  public:
    virtual ~LinkHost() = default;
    // The stored "Comm Port" setting, read each time the port is opened.
    virtual CommPortSetting commPortSetting() const = 0;
    // May run a nested event loop (a modal box), during which timer ticks and port
    // notifications reach the controller again.
    virtual void finished(const LinkOutcome& outcome) = 0;
    // A read or write is under way (the link is not IDLE), or no longer.
    virtual void transferActive(bool /*active*/) {}
    // How a timeout's detail names the port in use, from its number and the device it opened
    // (empty when it has none to show), and where it sends the user to check the panel's
    // address ("that its address is ..."): each host in the words its user knows.
    [[nodiscard]] virtual std::string portInUse(int number, const std::string& device) const = 0;
    [[nodiscard]] virtual std::string addressAdvice() const = 0;
    // Whether a failure's detail names other programs that hold the device. Finding them reads
    // every process's open files, which costs each port a while, so a host that never shows
    // the detail (a search names a silent port alone) may skip it.
    [[nodiscard]] virtual bool namesSharers() const { return true; }
};

} // namespace orvex
