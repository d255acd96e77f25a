/*
 * Checks typed bus addresses and words the refusal from the same two limits.
 */
#include "BusAddress.h"

#include "Numbers.h"

namespace orvex {

std::optional<std::uint8_t> parseNewBusAddress(std::string_view text) {
    // The limits 1 to 247 fit in one byte, so the cast loses nothing.
    if (const auto a = parseWholeNumber(text, kMinBusAddress, kMaxBusAddress))
        return static_cast<std::uint8_t>(*a);
    return std::nullopt;
}

std::string newBusAddressRefusal() {
    return "The new address must be a whole number from " + std::to_string(kMinBusAddress) +
           " to " + std::to_string(kMaxBusAddress) + ".";
}

} // namespace orvex
