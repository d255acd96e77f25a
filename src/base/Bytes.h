#pragma once

#include <cstdint>
#include <vector>

namespace orvex {

// Frames, replies and the receive buffer: every value 0..255 passes unchanged.
using Bytes = std::vector<std::uint8_t>;

} // namespace orvex
