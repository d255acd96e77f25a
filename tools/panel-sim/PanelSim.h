#pragma once

#include "Bytes.h"
#include "ConfigImage.h"
#include "Frames.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace orvex::sim {

using Clock = std::chrono::steady_clock;
using Time = Clock::time_point;

// A partial frame is dropped after this long without a byte, so that it never glues onto
// the next frame. The longest frame takes about 53 ms on the line.
constexpr std::chrono::milliseconds kSilence{100};

struct Options {
    std::uint8_t address = 1;
    ConfigImage image{};
    bool noReply = false;
    std::optional<std::chrono::milliseconds> splitReplyGap; // 60 bytes, the gap, then 58
    bool ackEveryFrame = false;
    std::optional<std::uint8_t> ackAddress; // acknowledgements carry this instead
    // Leave the line when this frame arrives ("read-request", "write-1" ...), as a panel whose
    // cable is pulled would; a read request still gets the first bytes of its reply.
    std::optional<std::string> hangUpOn;
    // Send back every byte received, before any answer, as a 2-wire RS-485 adapter without echo
    // suppression does.
    bool echo = false;
    // Flip one bit of every n-th read reply, a different bit each time, as line noise would.
    int corruptEvery = 0;
    // Answer only the first n read requests, as a panel that loses power or its line would.
    std::optional<int> answerReads;
    // Bytes sent after each read reply, as a stray byte, or a second device, would.
    Bytes trailing;
    // Image bytes (0-based) that hold a value of their own after every write, as a panel that
    // stores a code other than the one it was sent.
    std::vector<std::pair<std::size_t, std::uint8_t>> stores;
};

// One piece of output, sent after `gap` of idle line following the previous piece.
struct Segment {
    std::chrono::milliseconds gap{0};
    Bytes bytes;
};

// One recognised frame, or a run of bytes that was dropped, with a short tag for the log.
struct Received {
    std::string tag;
    Bytes bytes;
};

struct Output {
    std::vector<Received> received;
    std::vector<Segment> replies;
    std::vector<std::string> notices; // "image <hex>" and "address <n>" lines
    bool hangUp = false;              // leave the line once the replies are out
};

// The panel's side of the protocol: fed the bytes it receives, it answers as a panel would.
class PanelSim {
  public:
    explicit PanelSim(Options options);

    Output feed(std::span<const std::uint8_t> bytes, Time now);
    // Drops a partial frame whose silence has run out.
    Output expire(Time now);
    // When expire() next has something to do; nullopt while no partial frame waits.
    std::optional<Time> silenceDeadline() const;

    std::uint8_t address() const { return options_.address; }
    const ConfigImage& image() const { return image_; }

  private:
    void parse(Output& out);
    void drop(std::size_t count);
    void flushDropped(const char* tag, Output& out);
    void handleFrame(const Bytes& f, Output& out);
    void dispatch(const Bytes& f, Output& out);
    void hangUp(Output& out) const;
    void handleWrite(const WriteFrame& w, const Bytes& f, Output& out);
    void handleAddressChange(const AddressChange& c, const Bytes& f, Output& out);
    void reply(Bytes bytes, Output& out) const;
    void sendReadReply(Output& out);
    void sendAck(Output& out) const;

    Options options_;
    ConfigImage image_;
    ConfigImage pending_{}; // payloads of the write under way
    int nextWriteFrame_ = 1;
    Bytes buffer_;
    Bytes dropped_;
    Time lastByte_{};
    int readReplies_ = 0;
    int readRequests_ = 0;
};

// Gives each outgoing byte the moment the line has sent it.
// Deadlines are absolute from the start of each segment, so pacing does not drift.
class LinePacer {
  public:
    void queue(const Segment& segment, Time now);
    bool empty() const { return pending_.empty(); }
    std::optional<Time> nextDue() const;
    // The bytes due by `now`, still queued until consume() takes them.
    Bytes due(Time now) const;
    void consume(std::size_t count);
    // Forgets what is still queued, for a listener that has gone away.
    void clear();

  private:
    struct Pending {
        Time due;
        std::uint8_t byte;
    };
    std::deque<Pending> pending_;
    Time lineFree_{};
};

} // namespace orvex::sim
