#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvex {

// A whole decimal number in lo..hi, digits only; nullopt for anything else ("", "1.5", " 3").
[[nodiscard]] std::optional<int> parseWholeNumber(std::string_view text, int lo, int hi);

// A serial port number as the "Comm Port" setting holds it: a whole number 1..255.
constexpr int kMinPortNumber = 1;
constexpr int kMaxPortNumber = 255;
[[nodiscard]] std::optional<int> parsePortNumber(std::string_view text);

// The address typed for a panel to take: a whole number 1..247, and what the user is told when
// the text is not one.
[[nodiscard]] std::optional<std::uint8_t> parseNewBusAddress(std::string_view text);
[[nodiscard]] std::string newBusAddressRefusal();

} // namespace orvex
