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

constexpr std::size_t kReadRequestSize = 4;
constexpr std::size_t kWrite1Size = 51;
constexpr std::size_t kWrite2Size = 35;
constexpr std::size_t kWrite3Size = 42;
constexpr std::size_t kAddressChangeSize = 8;
constexpr std::size_t kWriteAckSize = 4;
constexpr std::size_t kReadReplySize = 118;
constexpr std::size_t kReadReplyImageOffset = 3; // read-image position 1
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

} // namespace orvex
