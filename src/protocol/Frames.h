#pragma once

#include "Bytes.h"
#include "ConfigImage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace orvex {

namespace frame {
constexpr std::uint8_t kReadAddress = 0xAA;
constexpr std::uint8_t kReadFunction = 0x20;
constexpr std::uint8_t kWrite1Function = 0x21;
constexpr std::uint8_t kWrite2Function = 0x22;
constexpr std::uint8_t kWrite3Function = 0x23;
constexpr std::uint8_t kAddressFunction = 0x05;
// Fixed by the panel's firmware; frame 3 says 36 although 37 bytes follow.
constexpr std::uint8_t kWrite1Length = 46;
constexpr std::uint8_t kWrite2Length = 30;
constexpr std::uint8_t kWrite3Length = 36;
// The read reply's length byte counts the read image.
constexpr auto kReadReplyLength = static_cast<std::uint8_t>(kReadImageSize);

// Every frame starts with an address and a function byte; write frames and the read reply
// then have a length byte, and their data follows it.
constexpr std::size_t kAddressAt = 0;
constexpr std::size_t kFunctionAt = 1;
constexpr std::size_t kLengthAt = 2;
constexpr std::size_t kDataAt = 3;
constexpr std::size_t kCrcSize = 2;
// Frame 1 repeats the address after its payload.
constexpr std::size_t kWrite1RepeatedAddressAt = kDataAt + image::kPayload1Size;
// The address change is {current, 05, 00 64 00, next} and its CRC.
constexpr std::array<std::uint8_t, 3> kAddressChangeFixed{0x00, 0x64, 0x00};
constexpr std::size_t kAddressChangeNextAt = kFunctionAt + 1 + kAddressChangeFixed.size();

constexpr std::size_t kReadRequestSize = 4;
constexpr std::size_t kWrite1Size = 51;
constexpr std::size_t kWrite2Size = 35;
constexpr std::size_t kWrite3Size = 42;
constexpr std::size_t kAddressChangeSize = 8;
constexpr std::size_t kWriteAckSize = 4;
constexpr std::size_t kReadReplySize = 118;
constexpr std::size_t kReadReplyImageOffset = kDataAt; // read-image position 1
static_assert(kReadRequestSize == kFunctionAt + 1 + kCrcSize);
static_assert(kWrite1Size == kWrite1RepeatedAddressAt + 1 + kCrcSize);
static_assert(kWrite2Size == kDataAt + image::kPayload2Size + kCrcSize);
static_assert(kWrite3Size == kDataAt + image::kPayload3Size + kCrcSize);
static_assert(kAddressChangeSize == kAddressChangeNextAt + 1 + kCrcSize);
static_assert(kWriteAckSize == kFunctionAt + 1 + kCrcSize);
// The reply carries only the low byte of its CRC.
static_assert(kReadReplyImageOffset + kReadImageSize + 1 == kReadReplySize);
} // namespace frame

[[nodiscard]] Bytes BuildReadRequest();

// The payloads are the three slices of the configuration image.
[[nodiscard]] std::array<Bytes, 3>
BuildWriteFrames(std::uint8_t address, std::span<const std::uint8_t, image::kPayload1Size> payload1,
                 std::span<const std::uint8_t, image::kPayload2Size> payload2,
                 std::span<const std::uint8_t, image::kPayload3Size> payload3);

[[nodiscard]] Bytes BuildAddressChange(std::uint8_t current, std::uint8_t next);

[[nodiscard]] bool IsWriteAck(const Bytes& buffer, std::uint8_t address);

struct ReadReply {
    std::uint8_t address = 0;
    ReadImage image{};
};

// nullopt unless the buffer holds exactly one 118-byte reply.
[[nodiscard]] std::optional<ReadReply> SplitReadReply(const Bytes& buffer);

// The panel's side: what it makes of the frames above, and what it answers.

// How a panel finds the frames sent to it in a stream: the function byte gives a frame's size,
// and the CRC tells whether that many bytes are one.
enum class FrameStart {
    Whole,      // the buffer starts with a whole frame of `size` bytes
    Incomplete, // it may yet become one as more bytes come
    None,       // its first byte starts no frame
};
struct RequestMatch {
    FrameStart start = FrameStart::None;
    std::size_t size = 0;
};
[[nodiscard]] RequestMatch MatchRequest(const Bytes& buffer);

// Each parser takes exactly one whole frame of its kind, with a valid CRC, and nullopt for
// anything else. Which address the frame is for is left to the panel to judge.
struct ReadRequest {
    std::uint8_t address = 0;
};
[[nodiscard]] std::optional<ReadRequest> ParseReadRequest(const Bytes& frame);

struct WriteFrame {
    int number = 0; // 1..3
    std::uint8_t address = 0;
    // Its length byte, and in frame 1 the repeated address, are as BuildWriteFrames sends them.
    bool wellFormed = false;
    std::size_t imageOffset = 0; // where the payload belongs in the configuration image
    Bytes payload;
};
[[nodiscard]] std::optional<WriteFrame> ParseWriteFrame(const Bytes& frame);

struct AddressChange {
    std::uint8_t address = 0; // the panel's address now
    std::uint8_t next = 0;
    bool wellFormed = false; // its fixed bytes are as BuildAddressChange sends them
};
[[nodiscard]] std::optional<AddressChange> ParseAddressChange(const Bytes& frame);

// The reply to a read request: the image, then the two last read-image positions as zeros.
[[nodiscard]] Bytes BuildReadReply(std::uint8_t address, const ConfigImage& image);

// What a panel sends for a write: function 0x21 whichever frame it answers.
[[nodiscard]] Bytes BuildWriteAck(std::uint8_t address);

} // namespace orvex
