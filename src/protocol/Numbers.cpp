#include "Numbers.h"

#include "BusAddress.h"

namespace orvex {

std::optional<int> parseWholeNumber(std::string_view text, int lo, int hi) {
    if (text.empty())
        return std::nullopt;
    long long value = 0; // holds hi * 10 + 9 for any int hi, so the check below comes in time
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > hi)
            return std::nullopt; // also keeps long runs of digits from overflowing
    }
    if (value < lo)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> parsePortNumber(std::string_view text) {
    return parseWholeNumber(text, kMinPortNumber, kMaxPortNumber);
}

std::optional<std::uint8_t> parseNewBusAddress(std::string_view text) {
    if (const auto a = parseWholeNumber(text, kMinBusAddress, kMaxBusAddress))
        return static_cast<std::uint8_t>(*a);
    return std::nullopt;
}

std::string newBusAddressRefusal() {
    return "The new address must be a whole number from " + std::to_string(kMinBusAddress) +
           " to " + std::to_string(kMaxBusAddress) + ".";
}

} // namespace orvex
