#include "LinkController.h"

#include "Frames.h"
#include "Numbers.h"
#include "OutsideText.h"

#include <algorithm>
#include <utility>

namespace orvex {

namespace {

// A text from outside the program, as it is named in a detail.
std::string quoted(const std::string& text) {
    return "\"" + outsideText(text) + "\"";
}

} // namespace

class LinkController::Busy {
  public:
    explicit Busy(LinkController& c) : c_(c) { c_.busy_ = true; }
    ~Busy() { c_.busy_ = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    LinkController& c_;
};

LinkController::LinkController(SerialPort& port, Sleeper& sleeper, Clock& clock, LinkHost& host)
    : port_(port), sleeper_(sleeper), clock_(clock), host_(host) {}

template <class Work> void LinkController::handle(Work work) {
    std::optional<Outcome> outcome;
    {
        Busy busy(*this);
        outcome = work();
    }
    closeReleasedPort(false);
    // A failed port is closed before anything is told. Held-back notifications and ticks come
    // after the outcome: "Change" reports as soon as its frame has left the port, and a reply
    // held back meanwhile would otherwise delay that by its 500 ms pause.
    if (std::exchange(deferredFailure_, false))
        port_.close();
    report(outcome);
    replayDeferred();
}

LinkOutcome LinkController::ignored() {
    return Outcome{LinkMessage::Ignored, {}, {}, {}};
}

void LinkController::read() {
    if (busy_)
        return report(ignored());
    handle([this] { return startRead(); });
}

// Only an idle link writes; the window has always ignored a write while it waits.
void LinkController::write(std::uint8_t address, const ConfigImage& image) {
    if (busy_ || state_ != LinkState::Idle)
        return report(ignored());
    handle([this, address, &image] { return startWrite(address, image); });
}

void LinkController::changeAddress(std::uint8_t from, std::uint8_t to) {
    if (busy_)
        return report(ignored());
    handle([this, from, to] { return sendAddressChange(from, to); });
}

void LinkController::onPortNotification(bool dataReceived) {
    if (busy_) {
        deferredData_ = deferredData_ || dataReceived;
        return;
    }
    handle([this, dataReceived] { return receive(dataReceived); });
}

void LinkController::onTimerTick() {
    if (busy_) {
        ++deferredTicks_;
        return;
    }
    handle([this] { return supervise(); });
}

void LinkController::onPortFailed(const std::string& reason) {
    if (state_ != LinkState::Idle)
        portFailure_ = reason;
    if (busy_) {
        deferredFailure_ = true; // never close the port from inside one of its own calls
        return;
    }
    port_.close();
}

void LinkController::releasePort() {
    releasing_ = port_.isOpen();
    if (!busy_)
        closeReleasedPort(false);
}

void LinkController::closeReleasedPort(bool evenDuringATransfer) {
    if (!releasing_ || (state_ != LinkState::Idle && !evenDuringATransfer))
        return;
    releasing_ = false;
    port_.close();
}

// A command goes to the port chosen last, even while a transfer on the one before is under way.
PortResult LinkController::openIfClosed() {
    closeReleasedPort(true);
    if (port_.isOpen())
        return PortResult::success();
    const CommPortSetting setting = host_.commPortSetting();
    if (setting.unreadable)
        return PortResult::failure(*setting.unreadable);
    const std::optional<int> port = parsePortNumber(setting.text);
    if (!port)
        return PortResult::failure("Comm Port " + quoted(setting.text) +
                                   " is not a port number from " + std::to_string(kMinPortNumber) +
                                   " to " + std::to_string(kMaxPortNumber));
    PortResult opened = port_.open(*port);
    if (opened.ok())
        openedPort_ = *port;
    return opened;
}

PortResult LinkController::send(const Bytes& frame) {
    sent_.insert(sent_.end(), frame.begin(), frame.end());
    return port_.send(frame);
}

std::optional<LinkController::Outcome> LinkController::startRead() {
    if (const PortResult opened = openIfClosed(); !opened.ok())
        return Outcome{LinkMessage::PortNotOpened, opened.detail(), {}, {}};
    sent_.clear();
    port_.clearLineErrors();
    if (const PortResult sent = send(BuildReadRequest()); !sent.ok())
        return Outcome{LinkMessage::SendFailed, sent.detail(), {}, {}};
    startTransfer(LinkState::Upload);
    return std::nullopt;
}

std::optional<LinkController::Outcome> LinkController::startWrite(std::uint8_t address,
                                                                  const ConfigImage& image) {
    if (const PortResult opened = openIfClosed(); !opened.ok())
        return Outcome{LinkMessage::PortNotOpened, opened.detail(), {}, {}};
    const std::array<Bytes, 3> frames =
        BuildWriteFrames(address, writePayload1(image), writePayload2(image), writePayload3(image));
    sent_.clear();
    port_.clearLineErrors();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (const PortResult sent = send(frames[i]); !sent.ok())
            return Outcome{i == 0 ? LinkMessage::SendFailed : LinkMessage::WriteCutShort,
                           sent.detail() + partlySent(i),
                           {},
                           {}};
        if (i + 1 < frames.size())
            sleeper_.sleepMs(kFramePauseMs);
    }
    writeAddress_ = address;
    startTransfer(LinkState::Download);
    return std::nullopt;
}

// After the line failed between frames the panel may hold the start of the new image; the
// user must know that it is neither the old nor the new configuration.
std::string LinkController::partlySent(std::size_t framesSent) {
    if (framesSent == 0)
        return {};
    return "\n" +
           std::string(framesSent == 1 ? "Frame 1" : "Frames 1 to " + std::to_string(framesSent)) +
           " of 3 had already been sent: the panel may now hold part of the new configuration. "
           "Read it, or write again.";
}

std::optional<LinkController::Outcome> LinkController::sendAddressChange(std::uint8_t from,
                                                                         std::uint8_t to) {
    if (const PortResult opened = openIfClosed(); !opened.ok())
        return Outcome{LinkMessage::PortNotOpened, opened.detail(), {}, {}};
    if (const PortResult sent = port_.send(BuildAddressChange(from, to)); !sent.ok())
        return Outcome{LinkMessage::SendFailed, sent.detail(), {}, {}};
    return Outcome{LinkMessage::DownloadCompleted, {}, {}, to};
}

std::optional<LinkController::Outcome> LinkController::receive(bool dataReceived) {
    // The buffer lives for one notification only, so nothing can leak into the next.
    Bytes buffer;
    if (dataReceived) {
        sleeper_.sleepMs(kReceivePauseMs);
        buffer = port_.readAll();
    }
    return acceptReply(buffer);
}

std::optional<LinkController::Outcome> LinkController::acceptReply(const Bytes& buffer) {
    // The acknowledgement names the address the write went to.
    if (state_ == LinkState::Download &&
        IsWriteAck(withoutEcho(buffer, frame::kWriteAckSize), writeAddress_)) {
        // The timer keeps running; ticks while idle change nothing.
        state_ = LinkState::Idle;
        counter_ = 0;
        host_.transferActive(false);
        return Outcome{LinkMessage::DownloadCompleted, {}, {}, {}};
    }
    if (state_ != LinkState::Upload)
        return std::nullopt;
    std::optional<ReadReply> reply = SplitReadReply(withoutEcho(buffer, frame::kReadReplySize));
    if (!reply)
        return std::nullopt;
    finishTransfer();
    return Outcome{LinkMessage::UploadCompleted, {}, std::move(reply), {}};
}

// An adapter that hears its own line (2-wire RS-485 without echo suppression) puts what this
// link sent before the reply. The bytes beyond the reply's length are dropped only when they are
// the end of what this transaction sent, so a reply of the right length is never touched.
Bytes LinkController::withoutEcho(const Bytes& buffer, std::size_t replySize) {
    if (buffer.size() <= replySize)
        return buffer;
    const std::size_t extra = buffer.size() - replySize;
    if (extra > sent_.size() ||
        !std::equal(buffer.begin(), buffer.begin() + long(extra), sent_.end() - long(extra)))
        return buffer;
    port_.trace("dropped " + std::to_string(extra) + " echoed bytes");
    return Bytes(buffer.begin() + long(extra), buffer.end());
}

std::optional<LinkController::Outcome> LinkController::supervise() {
    if (state_ == LinkState::Download && ++counter_ == kDownloadTimeoutTicks) {
        std::string detail = downloadFailDetail();
        finishTransfer();
        return Outcome{LinkMessage::DownloadFail, std::move(detail), {}, {}};
    }
    if (state_ == LinkState::Upload && ++counter_ == kUploadTimeoutTicks) {
        std::string detail = uploadFailDetail();
        finishTransfer();
        return Outcome{LinkMessage::UploadFail, std::move(detail), {}, {}};
    }
    return std::nullopt;
}

void LinkController::startTransfer(LinkState s) {
    state_ = s;
    counter_ = 0;
    portFailure_.clear();
    clock_.start();
    host_.transferActive(true);
}

// Done before the outcome is shown: its box runs a nested event loop, and a reply or tick
// handled there must find the transfer over.
void LinkController::finishTransfer() {
    clock_.stop();
    state_ = LinkState::Idle;
    counter_ = 0;
    portFailure_.clear();
    host_.transferActive(false);
}

std::string LinkController::portInUse() const {
    return host_.portInUse(openedPort_, port_.device());
}

// The port's own failure, which names any program sharing the device; else such a program,
// which may have taken the reply. Then the errors the line reported during the transfer.
std::string LinkController::failureLead() const {
    std::string lead = portFailure_.empty() ? port_.sharers() : portFailure_;
    if (!lead.empty())
        lead += "\n";
    if (const std::string errors = lineErrorsAdvice(port_.lineErrors()); !errors.empty())
        lead += errors + "\n";
    return lead;
}

// What failed first, what was used, and what to check; the port's own failure leads.
std::string LinkController::uploadFailDetail() {
    return failureLead() + "No whole reply to the read came within " +
           std::to_string(kUploadTimeoutTicks) + " s on " + portInUse() +
           ". Check the cable and the adapter, and that the panel is powered.";
}

std::string LinkController::downloadFailDetail() {
    return failureLead() + "The panel at address " + std::to_string(writeAddress_) +
           " did not acknowledge the write within " + std::to_string(kDownloadTimeoutTicks) +
           " s on " + portInUse() +
           ". Check the cable and the adapter, that the panel is powered, and " +
           host_.addressAdvice() + ".";
}

void LinkController::replayDeferred() {
    while (!busy_) {
        if (deferredFailure_) {
            deferredFailure_ = false;
            port_.close();
        } else if (deferredData_) {
            deferredData_ = false;
            onPortNotification(true);
        } else if (deferredTicks_ > 0) {
            --deferredTicks_;
            onTimerTick();
        } else {
            return;
        }
    }
}

void LinkController::report(const std::optional<Outcome>& outcome) {
    if (outcome)
        host_.finished(*outcome);
}

} // namespace orvex
