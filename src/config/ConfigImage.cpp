/*
 * Translates between settings and the bytes of the configuration image: where each attribute's
 * mask starts, which slices are written, and the codes for flash rate, point count and times.
 * Writing and reading codes must stay inverse to each other, so change them in pairs.
 */
#include "ConfigImage.h"

namespace orvex {

std::size_t maskOffset(Attribute a) {
    switch (a) {
    case Attribute::InputType:
        return image::kContactMask;
    case Attribute::FaultType:
        return image::kResetMask;
    case Attribute::OutputType:
        return image::kSounderMask;
    case Attribute::OutputBoth:
        return image::kBothMask;
    case Attribute::FaultIndicator:
        break;
    }
    return image::kRoleMask;
}

// The three payloads are indices 0..44, 45..74 and 75..111, the whole image without gap or
// overlap. They are views, valid only while img lives.
std::span<const std::uint8_t, image::kPayload1Size> writePayload1(const ConfigImage& img) {
    return std::span<const std::uint8_t, kImageSize>(img).subspan<0, image::kPayload1Size>();
}
std::span<const std::uint8_t, image::kPayload2Size> writePayload2(const ConfigImage& img) {
    return std::span<const std::uint8_t, kImageSize>(img)
        .subspan<image::kPayload1Size, image::kPayload2Size>();
}
std::span<const std::uint8_t, image::kPayload3Size> writePayload3(const ConfigImage& img) {
    return std::span<const std::uint8_t, kImageSize>(img)
        .subspan<image::kPayload1Size + image::kPayload2Size, image::kPayload3Size>();
}

std::span<const std::uint8_t, kImageSize> imageOf(const ReadImage& readImage) {
    return std::span<const std::uint8_t, kReadImageSize>(readImage).first<kImageSize>();
}

// The code is the rate in tens of milliseconds, rounded down.
std::uint8_t flashRateCode(FlashRate rate) {
    // 125 ms gives 12 and 1000 ms gives 100, so every rate fits a byte.
    return static_cast<std::uint8_t>(msOf(rate) / 10);
}

std::optional<FlashRate> flashRateFromCode(std::uint8_t code) {
    // Rounds down as the writer does, so 12 finds 125 ms; the eight rates give eight different
    // codes.
    for (std::size_t i = 0; i < kFlashRates.size(); ++i)
        if (kFlashRates[i] / 10 == code)
            return static_cast<FlashRate>(i);
    return std::nullopt;
}

std::uint8_t pointCountByte(PointCount count) {
    return static_cast<std::uint8_t>(countOf(count));
}

// Position 0 gives 1 even with the switch off; the panel has always been sent that.
std::uint8_t timeCode(bool switchOn, Position selected) {
    // An empty position does not equal 0, so it falls through to the next check.
    if (selected == 0)
        return 1;
    if (!switchOn || !selected)
        return 0;
    // Position 4 gives 5; the last, 239, gives 240.
    return static_cast<std::uint8_t>(*selected + 1);
}

TimeCodeEffect timeCodeEffect(std::uint8_t code) {
    if (code == 0)
        return {TimeCodeEffect::SwitchOffAndClear};
    // The inverse of the + 1 in timeCode: 1 selects position 0 and 240 selects 239. Codes 241..255
    // only clear the selection.
    if (code <= kTimePositions)
        return {TimeCodeEffect::Select, code - 1};
    return {TimeCodeEffect::ClearSelection};
}

} // namespace orvex
