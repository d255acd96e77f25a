#pragma once

#include "Bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvex {

// CRC-16/MODBUS over the first `count` bytes, returned in sending order: low byte, high byte.
[[nodiscard]] std::array<std::uint8_t, 2> CalcCrc16(const Bytes& data, std::size_t count);

// Closes a frame: appends the CRC of everything in it so far.
void appendCrc(Bytes& frame);

// Whether the last two bytes are the CRC of the bytes before them.
[[nodiscard]] bool hasValidCrc(const Bytes& frame);

} // namespace orvex
