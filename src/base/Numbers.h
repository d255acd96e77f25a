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

// A port number as the user chooses it, "Com3", with the device it opened when there is one to
// name: "Com3 (/dev/ttyUSB2)".
[[nodiscard]] std::string comPortName(int number, const std::string& device);

} // namespace orvex
