#pragma once

#include "LinkInterfaces.h"

#include <optional>
#include <string>
#include <vector>

namespace orvex {

// IDLE: no transfer under way; UPLOAD: a read awaits its reply; DOWNLOAD: a write awaits its
// acknowledgement.
enum class LinkState { Idle, Upload, Download };

// Reads, writes and address changes, with reception of replies and supervision by the
// one-second timer. Every entry point is an event handler of the main window. Each command ends
// in one outcome told to the host: at once when it fails or is ignored, or when its reply, or
// the tick of its timeout, arrives. A read started again, or a write abandoned by a read, ends
// in the outcome of the read that replaced it.
class LinkController {
  public:
    static constexpr int kFramePauseMs = 250;
    static constexpr int kReceivePauseMs = 500;
    static constexpr int kDownloadTimeoutTicks = 3;
    static constexpr int kUploadTimeoutTicks = 4;

    LinkController(SerialPort& port, Sleeper& sleeper, Clock& clock, LinkHost& host);

    void read();
    // Sends an image encoded and checked by the caller to the panel at `address`.
    void write(std::uint8_t address, const ConfigImage& image);
    void changeAddress(std::uint8_t from, std::uint8_t to);
    // `dataReceived` is false for a notification of another kind, which reads nothing.
    void onPortNotification(bool dataReceived);
    void onTimerTick();
    // The port failed after opening (device removed, line hung up): closed, so that the next
    // command reopens it. The reason becomes the detail of the failure of a transfer under way.
    void onPortFailed(const std::string& reason);
    // The user chose another port: the one in use is closed as soon as no transfer is under
    // way, so that the next command opens the one chosen. A transfer under way ends on the port
    // it began on, unless a new command comes first: that goes to the port chosen.
    void releasePort();

    LinkState state() const { return state_; }
    int counter() const { return counter_; }
    // The number the open port was opened by.
    int openedPort() const { return openedPort_; }

    // Bytes read during a transfer, and how many ticks of it had passed by then.
    struct Arrival {
        std::size_t bytes = 0;
        int ticks = 0;
    };

  private:
    using Outcome = LinkOutcome;
    class Busy;

    // Runs a handler's work with other events deferred, replays them, then tells the user.
    template <class Work> void handle(Work work);

    PortResult openIfClosed();
    void closeReleasedPort(bool evenDuringATransfer);
    std::optional<Outcome> startRead();
    std::optional<Outcome> startWrite(std::uint8_t address, const ConfigImage& image);
    std::optional<Outcome> sendAddressChange(std::uint8_t from, std::uint8_t to);
    std::optional<Outcome> receive(bool dataReceived);
    std::optional<Outcome> supervise();
    std::optional<Outcome> acceptReply(const Bytes& buffer);
    PortResult send(const Bytes& frame);
    [[nodiscard]] Bytes withoutEcho(const Bytes& buffer, std::size_t replySize);
    [[nodiscard]] bool endsOnAFrame(std::size_t count) const;
    void forgetSent();
    void noteArrival(std::size_t bytes);
    void startTransfer(LinkState s);
    void finishTransfer();
    [[nodiscard]] std::string portInUse() const;
    [[nodiscard]] static std::string partlySent(std::size_t framesSent);
    [[nodiscard]] static LinkOutcome ignored();
    [[nodiscard]] std::string failureLead() const;
    [[nodiscard]] std::string uploadFailDetail();
    [[nodiscard]] std::string downloadFailDetail();
    void replayDeferred();
    void report(const std::optional<Outcome>& outcome);

    SerialPort& port_;
    Sleeper& sleeper_;
    Clock& clock_;
    LinkHost& host_;
    LinkState state_ = LinkState::Idle;
    int counter_ = 0;
    // Why the port failed during the transfer under way, if it did.
    std::string portFailure_;
    int openedPort_ = 0;                  // the number the port was opened by
    std::uint8_t writeAddress_ = 0;       // where the last write went
    Bytes sent_;                          // what this transaction has sent, for telling its echo
    std::vector<std::size_t> sentFrames_; // the size of each frame in it
    std::vector<Arrival> arrivals_;       // what came during the transfer under way

    // Events that arrive while a handler is sending, pausing or reading (a port's wait can
    // emit its notification synchronously) are replayed once that handler's work is done.
    bool busy_ = false;
    bool deferredData_ = false;
    int deferredTicks_ = 0;
    bool deferredFailure_ = false;
    bool replaying_ = false; // replayDeferred() is on the stack, outside any outcome's report
    bool releasing_ = false; // another port was chosen, and this one is still open
};

} // namespace orvex
