#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace orvex {

// The link always runs at 9600 baud, 8 data bits, no parity, 1 stop bit: with the start bit,
// 10 bits a byte.
constexpr std::int64_t kBaudRate = 9600;
constexpr std::int64_t kBitsPerByte = 10;

// How long the line needs to send `bytes` (51 bytes take about 53 ms).
constexpr std::chrono::nanoseconds lineTime(std::size_t bytes) {
    return std::chrono::nanoseconds{static_cast<std::int64_t>(bytes) * kBitsPerByte *
                                    1'000'000'000 / kBaudRate};
}

} // namespace orvex
