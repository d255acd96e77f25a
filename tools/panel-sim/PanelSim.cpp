#include "PanelSim.h"

#include "BusAddress.h"
#include "Crc16.h"
#include "Frames.h"
#include "LineTime.h"

#include <algorithm>

namespace orvex::sim {
namespace {

// The panel's read reply says how many read-image bytes follow its header.
constexpr auto kReplyLength = static_cast<std::uint8_t>(kReadImageSize);
constexpr int kWriteFrames = 3;
constexpr std::size_t kSplitReplyHead = 60;

// Whole-frame length by function byte; 0 for a byte that starts no frame.
std::size_t frameLength(std::uint8_t function) {
    switch (function) {
    case frame::kReadFunction:
        return frame::kReadRequestSize;
    case frame::kWrite1Function:
        return frame::kWrite1Size;
    case frame::kWrite2Function:
        return frame::kWrite2Size;
    case frame::kWrite3Function:
        return frame::kWrite3Size;
    case frame::kAddressFunction:
        return frame::kAddressChangeSize;
    default:
        return 0;
    }
}

enum class Match { Complete, Incomplete, Invalid };

Match matchFrame(const Bytes& buffer) {
    if (buffer.size() < 2)
        return Match::Incomplete;
    const std::size_t length = frameLength(buffer[1]);
    if (length == 0)
        return Match::Invalid;
    if (buffer.size() < length)
        return Match::Incomplete;
    const Bytes f(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
    return hasValidCrc(f) ? Match::Complete : Match::Invalid;
}

struct WriteShape {
    std::uint8_t length;
    std::size_t imageOffset;
    std::size_t payloadSize;
};

WriteShape writeShape(int frameNumber) {
    switch (frameNumber) {
    case 1:
        return {frame::kWrite1Length, 0, image::kPayload1Size};
    case 2:
        return {frame::kWrite2Length, image::kPayload1Size, image::kPayload2Size};
    default:
        return {frame::kWrite3Length, image::kPayload1Size + image::kPayload2Size,
                image::kPayload3Size};
    }
}

constexpr std::size_t kWrite1RepeatedAddress = 48;

} // namespace

Bytes BuildReadReplyFrame(std::uint8_t address, const ConfigImage& image) {
    Bytes f;
    f.reserve(frame::kReadReplySize);
    f.push_back(address);
    f.push_back(frame::kReadFunction);
    f.push_back(kReplyLength);
    f.insert(f.end(), image.begin(), image.end());
    f.push_back(0);
    f.push_back(0);
    f.push_back(CalcCrc16(f, f.size())[0]);
    return f;
}

Bytes BuildAckFrame(std::uint8_t address) {
    Bytes f{address, frame::kWrite1Function};
    appendCrc(f);
    return f;
}

std::string ToHex(std::span<const std::uint8_t> bytes, bool spaced) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 3);
    for (std::uint8_t b : bytes) {
        if (spaced && !s.empty())
            s.push_back(' ');
        s.push_back(kDigits[b >> 4]);
        s.push_back(kDigits[b & 0x0F]);
    }
    return s;
}

PanelSim::PanelSim(Options options) : options_(std::move(options)), image_(options_.image) {}

Output PanelSim::feed(std::span<const std::uint8_t> bytes, Time now) {
    Output out = expire(now);
    if (bytes.empty())
        return out;
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    lastByte_ = now;
    parse(out);
    flushDropped("garbage", out);
    return out;
}

Output PanelSim::expire(Time now) {
    Output out;
    if (buffer_.empty() || now < lastByte_ + kSilence)
        return out;
    // Nothing more will complete the frame that waits, but whole frames behind its first
    // byte may still be there.
    while (!buffer_.empty()) {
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
        const Match m = matchFrame(buffer_);
        if (m == Match::Incomplete)
            return;
        if (m == Match::Invalid) {
            drop(1);
            continue;
        }
        flushDropped("garbage", out);
        const auto end = buffer_.begin() + static_cast<std::ptrdiff_t>(frameLength(buffer_[1]));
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
        last.resize(std::min(last.size(), kSplitReplyHead));
    }
}

void PanelSim::dispatch(const Bytes& f, Output& out) {
    const std::uint8_t function = f[1];
    if (function == frame::kReadFunction) {
        if (f[0] != frame::kReadAddress) {
            out.received.push_back({"other-address", f});
            return;
        }
        out.received.push_back({"read-request", f});
        sendReadReply(out);
        return;
    }
    if (f[0] != options_.address) {
        out.received.push_back({"other-address", f});
        return;
    }
    if (function == frame::kAddressFunction)
        handleAddressChange(f, out);
    else
        handleWrite(f, out);
}

void PanelSim::handleWrite(const Bytes& f, Output& out) {
    const int number = f[1] - frame::kWrite1Function + 1;
    const WriteShape shape = writeShape(number);
    const std::string name = "write-" + std::to_string(number);
    const bool wellFormed =
        f[2] == shape.length && (number != 1 || f[kWrite1RepeatedAddress] == options_.address);
    if (!wellFormed || (number != 1 && number != nextWriteFrame_)) {
        out.received.push_back({(wellFormed ? "out-of-order-" : "bad-") + name, f});
        nextWriteFrame_ = 1;
        return;
    }
    out.received.push_back({name, f});
    std::copy_n(f.begin() + 3, shape.payloadSize,
                pending_.begin() + static_cast<std::ptrdiff_t>(shape.imageOffset));
    if (options_.ackEveryFrame)
        sendAck(out);
    if (number < kWriteFrames) {
        nextWriteFrame_ = number + 1;
        return;
    }
    nextWriteFrame_ = 1;
    image_ = pending_;
    out.notices.push_back("image " + ToHex(image_, false));
    if (!options_.ackEveryFrame)
        sendAck(out);
}

void PanelSim::handleAddressChange(const Bytes& f, Output& out) {
    const std::uint8_t next = f[5];
    const bool valid = f[2] == 0x00 && f[3] == 0x64 && f[4] == 0x00 && isBusAddress(next);
    if (!valid) {
        out.received.push_back({"bad-address-change", f});
        return;
    }
    out.received.push_back({"address-change", f});
    options_.address = next;
    nextWriteFrame_ = 1;
    out.notices.push_back("address " + std::to_string(next));
}

void PanelSim::reply(Bytes bytes, Output& out) const {
    if (!options_.noReply)
        out.replies.push_back({std::chrono::milliseconds{0}, std::move(bytes)});
}

void PanelSim::sendReadReply(Output& out) const {
    Bytes r = BuildReadReplyFrame(options_.address, image_);
    if (!options_.splitReplyGap || options_.noReply) {
        reply(std::move(r), out);
        return;
    }
    const auto cut = r.begin() + kSplitReplyHead;
    out.replies.push_back({std::chrono::milliseconds{0}, Bytes(r.begin(), cut)});
    out.replies.push_back({*options_.splitReplyGap, Bytes(cut, r.end())});
}

void PanelSim::sendAck(Output& out) const {
    reply(BuildAckFrame(options_.ackAddress.value_or(options_.address)), out);
}

void LinePacer::queue(const Segment& segment, Time now) {
    if (segment.bytes.empty())
        return;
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
    lineFree_ = Time{};
}

} // namespace orvex::sim
