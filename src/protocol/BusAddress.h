#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvex {

// The addresses a panel can be given on the bus; 0 is the bus's broadcast address.
constexpr int kMinBusAddress = 1;
constexpr int kMaxBusAddress = 247;

constexpr bool isBusAddress(int address) {
    return address >= kMinBusAddress && address <= kMaxBusAddress;
}

// A frame's address byte. Any byte is sent as the panel's current address, since that is
// whatever the panel last answered from.
constexpr int kMaxAddressByte = 255;

// The address typed for a panel to take: a whole number 1..247, and what the user is told when
// the text is not one.
[[nodiscard]] std::optional<std::uint8_t> parseNewBusAddress(std::string_view text);
[[nodiscard]] std::string newBusAddressRefusal();

} // namespace orvex
