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

std::string bytes(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// The second of the transfer that `ticks` ticks had begun: "1st" for none.
std::string second(int ticks) {
    const int n = ticks + 1;
    const char* suffix = n == 1 ? "st" : n == 2 ? "nd" : n == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

// What came during a transfer that no answer ended, and when after what was sent, against the
// `size` bytes that `answer` has.
std::string whatCame(const std::vector<LinkController::Arrival>& arrivals, std::size_t size,
                     const std::string& answer, const std::string& sent) {
    std::size_t total = 0;
    for (const LinkController::Arrival& a : arrivals)
        total += a.bytes;
    const std::string after = " second after " + sent;
    std::string came;
    if (arrivals.size() == 1) {
        came = bytes(total) + " came at once, in the " + second(arrivals[0].ticks) + after;
    } else if (arrivals.size() <= 3) {
        came = bytes(arrivals[0].bytes) + " came in the " + second(arrivals[0].ticks) + after;
        for (std::size_t i = 1; i < arrivals.size(); ++i)
            came += (i + 1 == arrivals.size() ? " and " : ", ") + bytes(arrivals[i].bytes) +
                    " in the " + second(arrivals[i].ticks);
    } else {
        came = bytes(total) + " came in " + std::to_string(arrivals.size()) + " pieces, from the " +
               second(arrivals.front().ticks) + after + " to the " + second(arrivals.back().ticks);
    }
    std::string text = came + ", where " + answer + " is " + bytes(size) + " in one piece.";
    if (arrivals.size() == 1 && total > size && total % size == 0)
        text += " That is " + std::to_string(total / size) +
                " of them at once: does another "
                "device answer too?";
    return text;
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
    sentFrames_.push_back(frame.size());
    return port_.send(frame);
}

void LinkController::forgetSent() {
    sent_.clear();
    sentFrames_.clear();
}

std::optional<LinkController::Outcome> LinkController::startRead() {
    if (const PortResult opened = openIfClosed(); !opened.ok())
        return Outcome{LinkMessage::PortNotOpened, opened.detail(), {}, {}};
    forgetSent();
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
    forgetSent();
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
        // A notification held back during the pause is for bytes the read below takes:
        // replaying it would only pause again, and a line that keeps talking would never let
        // go. One that comes from within the read is for bytes it may not have taken, and stays.
        deferredData_ = false;
        buffer = port_.readAll();
        noteArrival(buffer.size());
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
// the whole of the last frames this transaction sent: a stray byte after a reply from address
// 200 (0xC8) equals the request's last byte, and taking it for an echo would shift the reply.
// A reply of the right length is never touched.
Bytes LinkController::withoutEcho(const Bytes& buffer, std::size_t replySize) {
    if (buffer.size() <= replySize)
        return buffer;
    const std::size_t extra = buffer.size() - replySize;
    if (!endsOnAFrame(extra) ||
        !std::equal(buffer.begin(), buffer.begin() + long(extra), sent_.end() - long(extra)))
        return buffer;
    port_.trace("dropped " + std::to_string(extra) + " echoed bytes");
    return Bytes(buffer.begin() + long(extra), buffer.end());
}

// Whether the last `count` bytes sent are whole frames.
bool LinkController::endsOnAFrame(std::size_t count) const {
    std::size_t whole = 0;
    for (auto size = sentFrames_.rbegin(); size != sentFrames_.rend() && whole < count; ++size)
        whole += *size;
    return whole == count;
}

void LinkController::noteArrival(std::size_t bytes) {
    if (bytes > 0 && state_ != LinkState::Idle)
        arrivals_.push_back({bytes, counter_});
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
    arrivals_.clear();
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
    arrivals_.clear();
    host_.transferActive(false);
}

std::string LinkController::portInUse() const {
    return host_.portInUse(openedPort_, port_.device());
}

// The port's own failure, which names any program sharing the device; else such a program,
// which may have taken the reply. Then the errors the line reported during the transfer.
std::string LinkController::failureLead() const {
    std::string lead = !portFailure_.empty()  ? portFailure_
                       : host_.namesSharers() ? port_.sharers()
                                              : std::string();
    if (!lead.empty())
        lead += "\n";
    if (const std::string errors = lineErrorsAdvice(port_.lineErrors()); !errors.empty())
        lead += errors + "\n";
    return lead;
}

// What failed first, what was used, and what to check; the port's own failure leads.
// Bytes that came and were no answer say more than silence: the line and the power are likely
// right, and something else talks, or answers twice.
std::string LinkController::uploadFailDetail() {
    const std::string lead = failureLead() + "No whole reply to the read came within " +
                             std::to_string(kUploadTimeoutTicks) + " s on " + portInUse() + ".";
    if (arrivals_.empty())
        return lead + " Check the cable and the adapter, and that the panel is powered.";
    return lead + " " + whatCame(arrivals_, frame::kReadReplySize, "a reply", "the request") +
           " Check that the panel is the only device that talks on this line, and the wiring "
           "and its termination.";
}

std::string LinkController::downloadFailDetail() {
    const std::string lead = failureLead() + "The panel at address " +
                             std::to_string(writeAddress_) +
                             " did not acknowledge the write within " +
                             std::to_string(kDownloadTimeoutTicks) + " s on " + portInUse() + ".";
    if (arrivals_.empty())
        return lead + " Check the cable and the adapter, that the panel is powered, and " +
               host_.addressAdvice() + ".";
    return lead + " " +
           whatCame(arrivals_, frame::kWriteAckSize, "an acknowledgement", "the write") +
           " Check " + host_.addressAdvice() + ", and that no other device talks on this line.";
}

// A loop, once on the stack: a handler replayed here ends in handle(), whose own replay leaves
// what it held back to this loop. Each round takes the ticks held back so far after at most
// one read, so that bytes that keep coming never starve the timeout.
void LinkController::replayDeferred() {
    if (replaying_)
        return;
    replaying_ = true;
    while (!busy_) {
        if (std::exchange(deferredFailure_, false)) {
            port_.close();
            continue;
        }
        const int ticks = std::exchange(deferredTicks_, 0);
        const bool data = std::exchange(deferredData_, false);
        if (!data && ticks == 0)
            break;
        if (data)
            onPortNotification(true);
        for (int i = 0; i < ticks; ++i)
            onTimerTick();
    }
    replaying_ = false;
}

// A box's nested event loop handles what comes meanwhile on its own, replays included.
void LinkController::report(const std::optional<Outcome>& outcome) {
    if (!outcome)
        return;
    const bool replaying = std::exchange(replaying_, false);
    host_.finished(*outcome);
    replaying_ = replaying;
}

} // namespace orvex
