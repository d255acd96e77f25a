/*
 * Plays the panel's side of the serial protocol without touching a port or a clock: the caller
 * passes in bytes and the time and gets back log entries, replies and notices. Received bytes
 * gather in a buffer from which whole frames are cut; each is dispatched by kind and may change
 * the image or the address. Bytes that belong to no frame collect separately until they are logged
 * as one run. Replies are only described here, as segments with gaps; LinePacer then spreads them
 * over time at the speed of the line.
 */
#include "PanelSim.h"

#include "Hex.h"

#include "BusAddress.h"
#include "Frames.h"
#include "LineTime.h"

#include <algorithm>

namespace orvex::sim {
namespace {

constexpr int kWriteFrames = 3;
constexpr std::size_t kSplitReplyHead = 60;

} // namespace

// The image is read from the member because the parameter has been moved from by then. This relies
// on options_ being declared before image_.
PanelSim::PanelSim(Options options) : options_(std::move(options)), image_(options_.image) {}

Output PanelSim::feed(std::span<const std::uint8_t> bytes, Time now) {
    // Comes first, so that bytes arriving after a long silence are not joined to a stale partial
    // frame. A call without bytes does only this.
    Output out = expire(now);
    if (bytes.empty())
        return out;
    if (options_.echo)
        out.replies.push_back({std::chrono::milliseconds{0}, Bytes(bytes.begin(), bytes.end())});
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    lastByte_ = now;
    parse(out);
    flushDropped("garbage", out);
    return out;
}

Output PanelSim::expire(Time now) {
    Output out;
    // A silence of exactly kSilence already counts as run out, so a caller that wakes at
    // silenceDeadline() finds work to do.
    if (buffer_.empty() || now < lastByte_ + kSilence)
        return out;
    // Nothing more will complete the frame that waits, but whole frames behind its first
    // byte may still be there.
    while (!buffer_.empty()) {
        // Each turn removes at least one byte, so the loop ends. If a whole frame turns up behind
        // the dropped bytes, parse() handles it and logs those bytes as garbage; what remains at
        // the end is logged as partial.
        drop(1);
        parse(out);
    }
    flushDropped("partial", out);
    return out;
}

std::optional<Time> PanelSim::silenceDeadline() const {
    if (buffer_.empty())
        return std::nullopt;
    return lastByte_ + kSilence;
}

// Takes every whole frame from the front of the buffer, dropping bytes that start none,
// and stops at a frame still arriving.
void PanelSim::parse(Output& out) {
    while (!buffer_.empty()) {
        const RequestMatch m = MatchRequest(buffer_);
        if (m.start == FrameStart::Incomplete)
            return;
        if (m.start == FrameStart::None) {
            drop(1);
            continue;
        }
        // Logs the bytes skipped before this frame first, so the log keeps the order of the line.
        flushDropped("garbage", out);
        const auto end = buffer_.begin() + static_cast<std::ptrdiff_t>(m.size);
        const Bytes f(buffer_.begin(), end);
        buffer_.erase(buffer_.begin(), end);
        handleFrame(f, out);
    }
}

void PanelSim::drop(std::size_t count) {
    const auto end = buffer_.begin() + static_cast<std::ptrdiff_t>(count);
    dropped_.insert(dropped_.end(), buffer_.begin(), end);
    buffer_.erase(buffer_.begin(), end);
}

void PanelSim::flushDropped(const char* tag, Output& out) {
    if (dropped_.empty())
        return;
    out.received.push_back({tag, dropped_});
    dropped_.clear();
}

void PanelSim::handleFrame(const Bytes& f, Output& out) {
    // The tag is compared only if dispatch() logged something, as the last entry could otherwise
    // belong to an earlier frame. A refused frame does not match: "bad-write-1" is not "write-1".
    const std::size_t before = out.received.size();
    dispatch(f, out);
    if (options_.hangUpOn && out.received.size() > before &&
        out.received.back().tag == *options_.hangUpOn)
        hangUp(out);
}

void PanelSim::hangUp(Output& out) const {
    out.hangUp = true;
    if (!out.replies.empty()) {
        Bytes& last = out.replies.back().bytes;
        // A full 118-byte read reply is cut to its first 60 bytes; a last piece of 60 bytes or
        // fewer stays whole.
        last.resize(std::min(last.size(), kSplitReplyHead));
    }
}

// The parser has found a whole frame, so one of these takes it.
void PanelSim::dispatch(const Bytes& f, Output& out) {
    if (const auto read = ParseReadRequest(f)) {
        // Read requests carry one fixed address, not the panel's own, whereas writes and address
        // changes must match the current address.
        if (read->address != frame::kReadAddress) {
            out.received.push_back({"other-address", f});
            return;
        }
        out.received.push_back({"read-request", f});
        sendReadReply(out);
    } else if (const auto write = ParseWriteFrame(f)) {
        if (write->address != options_.address)
            out.received.push_back({"other-address", f});
        else
            handleWrite(*write, f, out);
    } else if (const auto change = ParseAddressChange(f)) {
        if (change->address != options_.address)
            out.received.push_back({"other-address", f});
        else
            handleAddressChange(*change, f, out);
    }
}

void PanelSim::handleWrite(const WriteFrame& w, const Bytes& f, Output& out) {
    const std::string name = "write-" + std::to_string(w.number);
    // Frame 1 is accepted at any time and starts the write afresh, so 1, 2, 1, 2, 3 succeeds.
    // After 1, 3 the third frame is refused and frame 1 is expected again, so a 2 that follows is
    // refused too.
    if (!w.wellFormed || (w.number != 1 && w.number != nextWriteFrame_)) {
        out.received.push_back({(w.wellFormed ? "out-of-order-" : "bad-") + name, f});
        nextWriteFrame_ = 1;
        return;
    }
    out.received.push_back({name, f});
    // Payloads gather in pending_, so a write that breaks off leaves the image as it was.
    std::copy(w.payload.begin(), w.payload.end(),
              pending_.begin() + static_cast<std::ptrdiff_t>(w.imageOffset));
    if (options_.ackEveryFrame)
        sendAck(out);
    if (w.number < kWriteFrames) {
        nextWriteFrame_ = w.number + 1;
        return;
    }
    nextWriteFrame_ = 1;
    image_ = pending_;
    // Applied after the copy, so these bytes win over whatever was sent, and both the notice and
    // later reads show them.
    for (const auto& [at, value] : options_.stores)
        image_[at] = value;
    out.notices.push_back("image " + toHex(image_));
    // With ackEveryFrame the third frame has already been acknowledged above.
    if (!options_.ackEveryFrame)
        sendAck(out);
}

void PanelSim::handleAddressChange(const AddressChange& c, const Bytes& f, Output& out) {
    if (!c.wellFormed || !isBusAddress(c.next)) {
        out.received.push_back({"bad-address-change", f});
        return;
    }
    out.received.push_back({"address-change", f});
    // Takes effect at once and sends no reply. A write under way was meant for the old address, so
    // it has to begin again at frame 1.
    options_.address = c.next;
    nextWriteFrame_ = 1;
    out.notices.push_back("address " + std::to_string(c.next));
}

void PanelSim::reply(Bytes bytes, Output& out) const {
    if (!options_.noReply)
        out.replies.push_back({std::chrono::milliseconds{0}, std::move(bytes)});
}

void PanelSim::sendReadReply(Output& out) {
    // Requests are counted only while a limit is set. With a limit of 2 the third goes unanswered,
    // and it does not count as a reply for corruptEvery.
    if (options_.answerReads && ++readRequests_ > *options_.answerReads)
        return;
    Bytes r = BuildReadReply(options_.address, image_);
    // The first test also keeps the remainder from dividing by zero.
    if (options_.corruptEvery > 0 && ++readReplies_ % options_.corruptEvery == 0) {
        // Each corrupted reply differs from every other, so no two of them agree.
        const int n = readReplies_ / options_.corruptEvery;
        // With corruptEvery 3, replies 3, 6 and 9 give n = 1, 2 and 3, which flips bit 1 of image
        // byte 37, bit 2 of byte 74 and bit 3 of byte 111, counted from 0.
        const std::size_t at = frame::kReadReplyImageOffset + std::size_t(n * 37) % kImageSize;
        r[at] = std::uint8_t(r[at] ^ (1u << (n % 8)));
    }
    r.insert(r.end(), options_.trailing.begin(), options_.trailing.end());
    // The split branch below adds its segments directly, past the noReply test in reply(), so that
    // test is repeated here.
    if (!options_.splitReplyGap || options_.noReply) {
        reply(std::move(r), out);
        return;
    }
    const auto cut = r.begin() + kSplitReplyHead;
    out.replies.push_back({std::chrono::milliseconds{0}, Bytes(r.begin(), cut)});
    out.replies.push_back({*options_.splitReplyGap, Bytes(cut, r.end())});
}

void PanelSim::sendAck(Output& out) const {
    reply(BuildWriteAck(options_.ackAddress.value_or(options_.address)), out);
}

void LinePacer::queue(const Segment& segment, Time now) {
    if (segment.bytes.empty())
        return;
    // A segment waits for the one before it to finish, and its gap counts from then, or from now
    // if the line is already idle.
    const Time start = std::max(now, lineFree_) + segment.gap;
    for (std::size_t i = 0; i < segment.bytes.size(); ++i)
        pending_.push_back({start + lineTime(i + 1), segment.bytes[i]});
    lineFree_ = start + lineTime(segment.bytes.size());
}

std::optional<Time> LinePacer::nextDue() const {
    if (pending_.empty())
        return std::nullopt;
    return pending_.front().due;
}

Bytes LinePacer::due(Time now) const {
    Bytes out;
    for (const Pending& p : pending_) {
        // Stopping at the first later byte is enough, because each segment starts no earlier than
        // the previous one ends and the queue is thus in time order.
        if (p.due > now)
            break;
        out.push_back(p.byte);
    }
    return out;
}

void LinePacer::consume(std::size_t count) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(
                                                            std::min(count, pending_.size())));
}

void LinePacer::clear() {
    pending_.clear();
    // Otherwise the next segment would still wait for the bytes just forgotten.
    lineFree_ = Time{};
}

} // namespace orvex::sim
