#pragma once

#include "Bytes.h"
#include "ConfigImage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvex {

enum class LinkState { Idle, Upload, Download };

enum class LinkMessage {
    UploadCompleted,
    DownloadCompleted,
    UploadFail,
    DownloadFail,
    InvalidPortNumber,
    InvalidAddress,
};

// How the user is shown a message: completions inform, timeouts are errors, refusals of what
// the user typed or chose carry no icon.
enum class LinkMessageKind { Information, Error, Plain };

std::string_view messageText(LinkMessage m);
LinkMessageKind messageKind(LinkMessage m);

// A whole decimal number in lo..hi, digits only; nullopt for anything else ("", "1.5", " 3").
std::optional<int> parseWholeNumber(std::string_view text, int lo, int hi);

// A serial port number as the "Comm Port" setting holds it: a whole number 1..255.
std::optional<int> parsePortNumber(std::string_view text);

// The port the link drives. Failures return a detail for the user, e.g.
// "/dev/ttyUSB0: Permission denied"; nullopt means success.
class SerialPort {
  public:
    virtual ~SerialPort() = default;
    virtual bool isOpen() const = 0;
    // Opens port number `port` at 9600 8N1.
    virtual std::optional<std::string> open(int port) = 0;
    // Writes the frame and waits, within a bound, until the line has sent it.
    virtual std::optional<std::string> send(const Bytes& frame) = 0;
    // Every byte waiting now; nothing when the port is closed.
    virtual Bytes readAll() = 0;
    virtual void close() = 0;
};

// The blocking pauses between write frames and before reading a reply.
class Sleeper {
  public:
    virtual ~Sleeper() = default;
    virtual void sleepMs(int ms) = 0;
};

class ThreadSleeper : public Sleeper {
  public:
    void sleepMs(int ms) override;
};

// What the main window provides. `encode` and `notify` may run a nested event loop (a modal
// box), during which timer ticks and port notifications reach the controller again.
class LinkHost {
  public:
    virtual ~LinkHost() = default;
    // nullopt when validation failed; the host has then told the user why.
    virtual std::optional<ConfigImage> encode() = 0;
    virtual void decode(std::uint8_t address, const std::array<std::uint8_t, 114>& image) = 0;
    virtual std::string currentAddressText() const = 0;
    virtual std::string newAddressText() const = 0;
    virtual void setCurrentAddressText(const std::string& text) = 0;
    // The stored "Comm Port" text, read each time the port is opened.
    virtual std::string commPortSetting() const = 0;
    virtual void setTimerActive(bool on) = 0;
    virtual void notify(LinkMessage m, const std::string& detail) = 0;
    // Shows the Setup dialog without blocking.
    virtual void openSetupDialog() = 0;
};

// Reads, writes and address changes, with reception of replies and supervision by the
// one-second timer. Every entry point is an event handler of the main window.
class LinkController {
  public:
    static constexpr int kFramePauseMs = 250;
    static constexpr int kReceivePauseMs = 500;
    static constexpr int kDownloadTimeoutTicks = 3;
    static constexpr int kUploadTimeoutTicks = 4;
    static constexpr int kMinBusAddress = 1; // 0 is the bus's broadcast address
    static constexpr int kMaxBusAddress = 247;

    LinkController(SerialPort& port, Sleeper& sleeper, LinkHost& host);

    void readCommand();
    void writeCommand();
    void changeAddressCommand();
    // `dataReceived` is false for a notification of another kind, which reads nothing.
    void onPortNotification(bool dataReceived);
    void onTimerTick();
    // The port failed after opening (device removed): closed, so the next command reopens it.
    void onPortFailed();

    LinkState state() const { return state_; }
    int counter() const { return counter_; }

  private:
    struct Outcome {
        LinkMessage message;
        std::string detail;
    };
    class Busy;

    // Runs a handler's work with other events deferred, replays them, then tells the user.
    template <class Work> void handle(Work work);

    std::optional<std::string> openIfClosed();
    std::optional<Outcome> read();
    std::optional<Outcome> changeAddress();
    std::optional<Outcome> receive(bool dataReceived);
    std::optional<Outcome> supervise();
    std::optional<Outcome> acceptReply(const Bytes& buffer);
    std::optional<Outcome> write(const ConfigImage& image);
    void finishTransfer();
    void replayDeferred();
    void report(const std::optional<Outcome>& outcome);

    SerialPort& port_;
    Sleeper& sleeper_;
    LinkHost& host_;
    LinkState state_ = LinkState::Idle;
    int counter_ = 0;

    // Events that arrive while a handler is sending, pausing or reading (a port's wait can
    // emit its notification synchronously) are replayed once that handler's work is done.
    bool busy_ = false;
    bool deferredData_ = false;
    int deferredTicks_ = 0;
    bool deferredFailure_ = false;
};

} // namespace orvex
