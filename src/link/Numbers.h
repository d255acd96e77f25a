#pragma once

#include <optional>
#include <string_view>

namespace orvex {

// A whole decimal number in lo..hi, digits only; nullopt for anything else ("", "1.5", " 3").
[[nodiscard]] std::optional<int> parseWholeNumber(std::string_view text, int lo, int hi);

// A serial port number as the "Comm Port" setting holds it: a whole number 1..255.
constexpr int kMinPortNumber = 1;
constexpr int kMaxPortNumber = 255;
[[nodiscard]] std::optional<int> parsePortNumber(std::string_view text);

} // namespace orvex
