#pragma once

#include "ConfigImage.h"
#include "ConfigModel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace orvex {

// What a read image says, field by field. A field the image carries no valid code for is
// nullopt, and the setting it governs must be left as it was.
struct DecodedImage {
    // Five words per input, always present: every mask bit is meaningful.
    std::array<InputWords, kInputCount> words;
    std::optional<bool> autoAck;
    TimeCodeEffect autoAckTime{TimeCodeEffect::ClearSelection};
    std::optional<FlashRate> flashRate;
    std::optional<PointCount> pointCount;
    std::array<Position, kInputCount> delays{};
    std::optional<bool> reAlarm;
    TimeCodeEffect ringbackTime{TimeCodeEffect::ClearSelection};
    std::optional<bool> ringback;
};

// What the image says; imageOf() takes it from a read image.
[[nodiscard]] DecodedImage DecodeImage(std::span<const std::uint8_t, kImageSize> image);

} // namespace orvex
