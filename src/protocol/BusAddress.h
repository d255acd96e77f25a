#pragma once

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

} // namespace orvex
