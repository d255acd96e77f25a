#include "Crc16.h"

#include <algorithm>

namespace orvex {
namespace {

// The two lookup tables of the table-driven Modbus CRC method: entries 0..255 give the
// high-order byte, 256..511 the low-order byte.
using CrcTables = std::array<std::uint8_t, 512>;

// Builds the published tables from the reflected polynomial 0xA001, so they need not be
// typed in by hand.
constexpr CrcTables makeTables() {
    CrcTables t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1u) ? (crc >> 1) ^ 0xA001u : crc >> 1;
        // The "high-order" table of the published method holds the low byte of each entry:
        // its register byte named high is the one sent first.
        t[i] = static_cast<std::uint8_t>(crc & 0xFFu);
        t[256 + i] = static_cast<std::uint8_t>(crc >> 8);
    }
    return t;
}

constexpr CrcTables kTables = makeTables();

} // namespace

std::array<std::uint8_t, 2> CalcCrc16(const Bytes& data, std::size_t count) {
    std::uint8_t first = 0xFF;
    std::uint8_t second = 0xFF;
    const std::size_t n = std::min(count, data.size());
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint8_t index = first ^ data[k];
        first = second ^ kTables[index];
        second = kTables[256 + index];
    }
    return {first, second};
}

void appendCrc(Bytes& frame) {
    const auto crc = CalcCrc16(frame, frame.size());
    frame.insert(frame.end(), crc.begin(), crc.end());
}

bool hasValidCrc(const Bytes& frame) {
    if (frame.size() < 2)
        return false;
    const auto crc = CalcCrc16(frame, frame.size() - 2);
    return frame[frame.size() - 2] == crc[0] && frame.back() == crc[1];
}

} // namespace orvex
