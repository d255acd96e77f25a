// The frame functions against rules of their own, then the simulator's frame parser fed the
// input as a byte stream.
//
// Frames: CalcCrc16 matches a bitwise CRC-16/MODBUS (reflected 0xA001, start 0xFFFF, low byte
// first) over min(count, size) bytes; appendCrc closes a frame that hasValidCrc accepts and any
// one changed byte spoils; hasValidCrc accepts exactly the buffers whose last two bytes are the
// CRC of the rest; IsWriteAck holds iff size 4, the address and function 0x21; SplitReadReply
// takes exactly 118 bytes, address from byte 1 and the read image from bytes 4..117; the write
// frames are 51, 35 and 42 bytes with lengths 46, 30, 36, the address up front (and at byte 49
// of frame 1), the payloads in order and valid CRCs; the address change is
// {current, 05, 00, 64, 00, next} and its CRC.
//
// Simulator: input = options, address, image seed, then chunks of [control][gap ms][bytes]
// (control bit 7 asks for expire() first, bit 6 for a valid CRC at the chunk's end, bits 0..5
// are the chunk length). Every received run
// carries bytes of the stream in order, none lost or doubled; a whole frame arriving on an idle
// line is recognised as one frame; every run tagged as a frame has a valid CRC and its
// function's length; write-2 and write-3 follow write-1 and write-2 with nothing that resets
// the sequence between; the image changes only on write-3, to the payloads of that sequence;
// the address only on an address change to 1..247; replies are the read reply for each read
// request and the acknowledgement for each completed write (or each write frame), as the
// options ask, and nothing else.

#include "ConfigImage.h"
#include "Crc16.h"
#include "Frames.h"
#include "FuzzCheck.h"
#include "Hex.h"
#include "PanelSim.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace orvex;

std::uint16_t referenceCrc(const std::uint8_t* p, std::size_t n) {
    unsigned crc = 0xFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xA001u : crc >> 1;
    }
    return static_cast<std::uint16_t>(crc);
}

bool endsWithCrc(const Bytes& f) {
    if (f.size() < 2)
        return false;
    const std::uint16_t crc = referenceCrc(f.data(), f.size() - 2);
    return f[f.size() - 2] == (crc & 0xFF) && f.back() == crc >> 8;
}

void appendReferenceCrc(Bytes& f) {
    const std::uint16_t crc = referenceCrc(f.data(), f.size());
    f.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    f.push_back(static_cast<std::uint8_t>(crc >> 8));
}

std::size_t lengthOf(std::uint8_t function) {
    switch (function) {
    case 0x20:
        return 4;
    case 0x21:
        return 51;
    case 0x22:
        return 35;
    case 0x23:
        return 42;
    case 0x05:
        return 8;
    default:
        return 0;
    }
}

void checkCrc(const Bytes& in) {
    const std::size_t count = in.size() < 2 ? in.size() : (in[0] | in[1] << 8) % (in.size() + 4);
    const std::uint16_t want = referenceCrc(in.data(), std::min(count, in.size()));
    const auto got = CalcCrc16(in, count);
    FUZZ_REQUIRE(got[0] == (want & 0xFF) && got[1] == want >> 8,
                 "CalcCrc16 over " + std::to_string(count) + " of " + std::to_string(in.size()) +
                     " bytes is CRC-16/MODBUS, low byte first");

    FUZZ_REQUIRE(hasValidCrc(in) == endsWithCrc(in),
                 "hasValidCrc accepts exactly a buffer ending in the CRC of the rest");

    Bytes closed = in;
    appendCrc(closed);
    FUZZ_REQUIRE(closed.size() == in.size() + 2 && std::equal(in.begin(), in.end(), closed.begin()),
                 "appendCrc adds two bytes and keeps the frame");
    FUZZ_REQUIRE(hasValidCrc(closed), "a frame closed by appendCrc has a valid CRC");
    if (!in.empty()) {
        const std::size_t at = in[0] % closed.size();
        closed[at] = static_cast<std::uint8_t>(closed[at] ^ (in.back() | 1u));
        FUZZ_REQUIRE(!hasValidCrc(closed), "one changed byte spoils the CRC");
    }
}

void checkAckAndReply(const Bytes& in) {
    for (const std::uint8_t address :
         {in.empty() ? std::uint8_t{1} : in[0], in.empty() ? std::uint8_t{0} : in.back()}) {
        const bool want = in.size() == 4 && in[0] == address && in[1] == 0x21;
        FUZZ_REQUIRE(IsWriteAck(in, address) == want,
                     "IsWriteAck holds iff 4 bytes, the address and function 0x21");
    }
    Bytes padded = in; // so that the accepting side is reached too
    padded.resize(frame::kReadReplySize, 0x5A);
    for (const Bytes& b : {in, padded}) {
        const auto reply = SplitReadReply(b);
        FUZZ_REQUIRE(reply.has_value() == (b.size() == 118),
                     "SplitReadReply takes exactly 118 bytes");
        if (!reply)
            continue;
        FUZZ_REQUIRE(reply->address == b[0], "the reply's address is its first byte");
        FUZZ_REQUIRE(std::equal(reply->image.begin(), reply->image.end(), b.begin() + 3),
                     "the read image is bytes 4..117");
    }
}

void checkBuilders(const Bytes& in) {
    ConfigImage img{};
    for (std::size_t i = 0; i < img.size() && !in.empty(); ++i)
        img[i] = in[(i + 5) % in.size()];
    const std::uint8_t address = in.size() > 2 ? in[2] : 1;
    const auto frames =
        BuildWriteFrames(address, writePayload1(img), writePayload2(img), writePayload3(img));
    constexpr std::array<std::size_t, 3> sizes{51, 35, 42};
    constexpr std::array<std::uint8_t, 3> lengths{46, 30, 36};
    constexpr std::array<std::size_t, 3> offsets{0, 45, 75};
    constexpr std::array<std::size_t, 3> payloads{45, 30, 37};
    for (std::size_t k = 0; k < 3; ++k) {
        const Bytes& f = frames[k];
        const std::string name = "write frame " + std::to_string(k + 1);
        FUZZ_REQUIRE(f.size() == sizes[k], name + " has its fixed size");
        FUZZ_REQUIRE(f[0] == address && f[1] == 0x21 + k && f[2] == lengths[k],
                     name + " starts with address, function and its fixed length byte");
        FUZZ_REQUIRE(std::equal(f.begin() + 3, f.begin() + 3 + static_cast<long>(payloads[k]),
                                img.begin() + static_cast<long>(offsets[k])),
                     name + " carries its slice of the image");
        FUZZ_REQUIRE(endsWithCrc(f), name + " ends in its CRC");
    }
    FUZZ_REQUIRE(frames[0][48] == address, "write frame 1 repeats the address after its payload");

    const std::uint8_t next = in.size() > 4 ? in[4] : 2;
    const Bytes change = BuildAddressChange(address, next);
    Bytes want{address, 0x05, 0x00, 0x64, 0x00, next};
    appendReferenceCrc(want);
    FUZZ_REQUIRE(change == want,
                 "the address change is {current, 05, 00, 64, 00, next} and its CRC");
}

// What the simulator is expected to hold and answer, followed from the tags it gives.
struct SimModel {
    sim::Options options;
    std::uint8_t address = 1;
    ConfigImage image{};
    std::string lastSequenceTag; // last tag that moves or resets the write sequence
    Bytes payload1;
    Bytes payload2;
    Bytes fed;  // every byte fed so far
    Bytes seen; // every byte the simulator has reported receiving, in order

    Bytes readReply() const {
        Bytes r{address, 0x20, 114};
        r.insert(r.end(), image.begin(), image.end());
        r.push_back(0);
        r.push_back(0);
        r.push_back(static_cast<std::uint8_t>(referenceCrc(r.data(), r.size()) & 0xFF));
        return r;
    }
    Bytes ack() const {
        Bytes a{options.ackAddress.value_or(address), 0x21};
        appendReferenceCrc(a);
        return a;
    }
};

void expectFrame(const sim::Received& r, std::uint8_t function) {
    FUZZ_REQUIRE(r.bytes.size() == lengthOf(function) && r.bytes[1] == function,
                 r.tag + " has its function's length");
    FUZZ_REQUIRE(endsWithCrc(r.bytes), r.tag + " has a valid CRC");
}

void checkOutput(SimModel& m, const sim::PanelSim& panel, const sim::Output& out) {
    std::vector<sim::Segment> replies;
    std::vector<std::string> notices;
    auto replyWith = [&](const Bytes& b) {
        if (m.options.noReply)
            return;
        replies.push_back({std::chrono::milliseconds{0}, b});
    };
    for (const sim::Received& r : out.received) {
        FUZZ_REQUIRE(!r.bytes.empty(), "a received run is never empty");
        m.seen.insert(m.seen.end(), r.bytes.begin(), r.bytes.end());
        const Bytes& f = r.bytes;
        if (r.tag == "garbage" || r.tag == "partial")
            continue;
        if (r.tag == "read-request") {
            expectFrame(r, 0x20);
            FUZZ_REQUIRE(f[0] == 0xAA, "a read request is addressed 0xAA");
            const Bytes reply = m.readReply();
            if (m.options.splitReplyGap && !m.options.noReply) {
                replies.push_back(
                    {std::chrono::milliseconds{0}, Bytes(reply.begin(), reply.begin() + 60)});
                replies.push_back(
                    {*m.options.splitReplyGap, Bytes(reply.begin() + 60, reply.end())});
            } else {
                replyWith(reply);
            }
            continue;
        }
        if (r.tag == "other-address") {
            FUZZ_REQUIRE(f.size() >= 2, "other-address holds a frame");
            expectFrame(r, f[1]);
            FUZZ_REQUIRE(f[1] == 0x20 ? f[0] != 0xAA : f[0] != m.address,
                         "other-address is a frame for another address");
            continue;
        }
        if (r.tag == "address-change" || r.tag == "bad-address-change") {
            expectFrame(r, 0x05);
            FUZZ_REQUIRE(f[0] == m.address, r.tag + " is for the simulator's address");
            const bool valid = f[2] == 0 && f[3] == 0x64 && f[4] == 0 && f[5] >= 1 && f[5] <= 247;
            FUZZ_REQUIRE(valid == (r.tag == "address-change"),
                         "an address change is taken iff it is 00 64 00 and a bus address");
            if (valid) {
                m.address = f[5];
                m.lastSequenceTag = r.tag;
                notices.push_back("address " + std::to_string(f[5]));
            }
            continue;
        }
        const std::size_t dash = r.tag.rfind('-');
        const std::string kind = r.tag.substr(0, dash + 1);
        const int number = dash == std::string::npos ? 0 : r.tag[dash + 1] - '0';
        FUZZ_REQUIRE((kind == "write-" || kind == "bad-write-" || kind == "out-of-order-write-") &&
                         number >= 1 && number <= 3 && r.tag.size() == dash + 2,
                     "known tag, got " + r.tag);
        expectFrame(r, static_cast<std::uint8_t>(0x20 + number));
        FUZZ_REQUIRE(f[0] == m.address, r.tag + " is for the simulator's address");
        const std::array<std::uint8_t, 3> lengths{46, 30, 36};
        const bool wellFormed = f[2] == lengths[static_cast<std::size_t>(number - 1)] &&
                                (number != 1 || f[48] == m.address);
        const bool inOrder =
            number == 1 || m.lastSequenceTag == "write-" + std::to_string(number - 1);
        FUZZ_REQUIRE(wellFormed == (kind != "bad-write-"), r.tag + ": bad iff malformed");
        FUZZ_REQUIRE((wellFormed && inOrder) == (kind == "write-"),
                     r.tag + ": taken iff well formed and in sequence");
        m.lastSequenceTag = r.tag;
        if (kind != "write-")
            continue;
        const Bytes payload(f.begin() + 3, f.end() - 2);
        if (number == 1)
            m.payload1 = Bytes(payload.begin(), payload.end() - 1); // without the repeated address
        else if (number == 2)
            m.payload2 = payload;
        if (m.options.ackEveryFrame)
            replyWith(m.ack());
        if (number == 3) {
            Bytes img = m.payload1;
            img.insert(img.end(), m.payload2.begin(), m.payload2.end());
            img.insert(img.end(), payload.begin(), payload.end());
            FUZZ_REQUIRE(img.size() == kImageSize, "a write sequence carries a whole image");
            std::copy(img.begin(), img.end(), m.image.begin());
            notices.push_back("image " + toHex(m.image));
            if (!m.options.ackEveryFrame)
                replyWith(m.ack());
        }
    }
    FUZZ_REQUIRE(panel.address() == m.address, "the address changes only by an address change");
    FUZZ_REQUIRE(panel.image() == m.image, "the image changes only by a whole write sequence");
    FUZZ_REQUIRE(out.replies.size() == replies.size(), "one reply for each frame that asks one");
    for (std::size_t i = 0; i < replies.size(); ++i)
        FUZZ_REQUIRE(out.replies[i].gap == replies[i].gap &&
                         out.replies[i].bytes == replies[i].bytes,
                     "reply " + std::to_string(i) + " is the expected frame");
    FUZZ_REQUIRE(out.notices == notices, "a notice for each image and address taken");
    FUZZ_REQUIRE(m.seen.size() <= m.fed.size() &&
                     std::equal(m.seen.begin(), m.seen.end(), m.fed.begin()),
                 "received runs give the stream in order");
}

void checkSim(const Bytes& in) {
    std::size_t pos = 0;
    auto next = [&]() -> std::uint8_t { return pos < in.size() ? in[pos++] : 0; };
    SimModel m;
    const std::uint8_t opts = next();
    m.options.noReply = (opts & 1) != 0;
    m.options.ackEveryFrame = (opts & 2) != 0;
    if ((opts & 4) != 0)
        m.options.splitReplyGap = std::chrono::milliseconds{next()};
    if ((opts & 8) != 0)
        m.options.ackAddress = next();
    m.options.address = next();
    const std::uint8_t seed = next();
    for (std::size_t i = 0; i < kImageSize; ++i)
        m.options.image[i] = static_cast<std::uint8_t>(seed + i * 5);
    m.address = m.options.address;
    m.image = m.options.image;

    sim::PanelSim panel(m.options);
    sim::Time now = sim::Time{} + std::chrono::hours{1};
    while (pos < in.size()) {
        const std::uint8_t control = next();
        now += std::chrono::milliseconds{next()};
        if ((control & 0x80) != 0)
            checkOutput(m, panel, panel.expire(now));
        const std::size_t length = std::min<std::size_t>(control & 0x3F, in.size() - pos);
        Bytes chunk(in.begin() + static_cast<long>(pos),
                    in.begin() + static_cast<long>(pos + length));
        pos += length;
        if ((control & 0x40) != 0 && chunk.size() >= 2) {
            // A valid CRC in its last two bytes, which random changes would hardly ever give.
            chunk.resize(chunk.size() - 2);
            appendReferenceCrc(chunk);
        }
        const bool idleLine = !panel.silenceDeadline();
        m.fed.insert(m.fed.end(), chunk.begin(), chunk.end());
        const sim::Output out = panel.feed(chunk, now);
        checkOutput(m, panel, out);
        if (idleLine && chunk.size() >= 2 && chunk.size() == lengthOf(chunk[1]) &&
            endsWithCrc(chunk))
            FUZZ_REQUIRE(out.received.size() == 1 && out.received[0].bytes == chunk &&
                             out.received[0].tag != "garbage" && out.received[0].tag != "partial",
                         "a whole frame on an idle line is recognised as one frame");
    }
    checkOutput(m, panel, panel.expire(now + std::chrono::hours{1}));
    FUZZ_REQUIRE(!panel.silenceDeadline(), "nothing waits after a long silence");
    FUZZ_REQUIRE(m.seen == m.fed, "every byte fed is reported once, in order");
}

} // namespace

extern "C" int ORVEX_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size) {
    const Bytes in(data, data + size);
    checkCrc(in);
    checkAckAndReply(in);
    checkBuilders(in);
    checkSim(in);
    return 0;
}
