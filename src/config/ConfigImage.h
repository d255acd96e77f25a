#pragma once

#include "ConfigModel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace orvex {

constexpr std::size_t kImageSize = 112;
using ConfigImage = std::array<std::uint8_t, kImageSize>;

// What a read reply carries: read-image positions 1..114, of which 1..112 are the image and the
// last two are never looked at.
constexpr std::size_t kReadImageSize = 114;
using ReadImage = std::array<std::uint8_t, kReadImageSize>;

// Image bytes are numbered from 1 on the line; these are 0-based indices.
namespace image {
constexpr std::size_t kContactMask = 0;    // bytes 1..8
constexpr std::size_t kResetMask = 8;      // bytes 9..16
constexpr std::size_t kSounderMask = 16;   // bytes 17..24
constexpr std::size_t kBothMask = 24;      // bytes 25..32
constexpr std::size_t kRoleMask = 32;      // bytes 33..40
constexpr std::size_t kAutoAckFlag = 40;   // byte 41
constexpr std::size_t kAutoAckTime = 41;   // byte 42
constexpr std::size_t kFlashRate = 42;     // byte 43
constexpr std::size_t kPointCount = 43;    // byte 44
constexpr std::size_t kReserved = 44;      // byte 45
constexpr std::size_t kDelays = 45;        // bytes 46..109, input n at kDelays + n - 1
constexpr std::size_t kReAlarmFlag = 109;  // byte 110
constexpr std::size_t kRingbackTime = 110; // byte 111
constexpr std::size_t kRingbackFlag = 111; // byte 112

constexpr std::uint8_t kAutoAckOn = 0x0F;
constexpr std::uint8_t kAutoAckOff = 0xF0;
constexpr std::uint8_t kReservedValue = 0xF0;

// Write payloads are these slices of the image.
constexpr std::size_t kPayload1Size = 45;
constexpr std::size_t kPayload2Size = 30;
constexpr std::size_t kPayload3Size = 37;
} // namespace image

[[nodiscard]] std::size_t maskOffset(Attribute a);

// Byte index within a mask, and bit value, of input n (1..64).
constexpr std::size_t maskByte(int n) {
    return static_cast<std::size_t>((n - 1) / 8);
}
constexpr std::uint8_t maskBit(int n) {
    return static_cast<std::uint8_t>(1u << ((n - 1) % 8));
}

[[nodiscard]] std::span<const std::uint8_t, image::kPayload1Size>
writePayload1(const ConfigImage& img);
[[nodiscard]] std::span<const std::uint8_t, image::kPayload2Size>
writePayload2(const ConfigImage& img);
[[nodiscard]] std::span<const std::uint8_t, image::kPayload3Size>
writePayload3(const ConfigImage& img);

// The configuration image inside a read image.
[[nodiscard]] std::span<const std::uint8_t, kImageSize> imageOf(const ReadImage& readImage);

// Flash rate <-> code, point count -> byte (the byte is the count, so pointCountOf reads it);
// nullopt for a code the panel does not know.
[[nodiscard]] std::uint8_t flashRateCode(FlashRate rate);
[[nodiscard]] std::optional<FlashRate> flashRateFromCode(std::uint8_t code);
[[nodiscard]] std::uint8_t pointCountByte(PointCount count);

// Time code of a list together with its switch. The caller has already checked that an
// enabled switch has a selection.
[[nodiscard]] std::uint8_t timeCode(bool switchOn, Position selected);

// What a read time code does to its list and switch.
struct TimeCodeEffect {
    enum Kind { SwitchOffAndClear, Select, ClearSelection } kind;
    int position = 0; // for Select
};
[[nodiscard]] TimeCodeEffect timeCodeEffect(std::uint8_t code);

} // namespace orvex
