#pragma once

#include "Bytes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvex {

// Lower-case hex of the bytes, with `separator` between them ('\0' for none), as logs, files
// and the simulator's command line write a byte string.
[[nodiscard]] std::string toHex(std::span<const std::uint8_t> bytes, char separator = '\0');

// The value of one hex digit (either case), or -1 for any other character.
[[nodiscard]] int hexDigitValue(char c);

// The bytes that pairs of hex digits (either case) spell, with nothing else between them, or
// nullopt: a stray character must not quietly give other bytes.
[[nodiscard]] std::optional<Bytes> fromHex(std::string_view digits);

} // namespace orvex
