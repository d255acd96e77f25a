/*
 * Takes an image apart field by field, without applying it to a model. A value that is not known
 * affects its own field only, and the rest is still decoded.
 */
#include "Decoding.h"

namespace orvex {
namespace {

// Anything but the two exact values is nullopt, so a damaged flag is not taken for off.
std::optional<bool> flag(std::uint8_t v, std::uint8_t on, std::uint8_t off) {
    if (v == on)
        return true;
    if (v == off)
        return false;
    return std::nullopt;
}

} // namespace

DecodedImage DecodeImage(std::span<const std::uint8_t, kImageSize> img) {
    DecodedImage d;
    for (const Attribute a : kAttributes) {
        const std::size_t base = maskOffset(a);
        for (int n = 1; n <= kInputCount; ++n) {
            // Input 10 is in the mask's second byte, under bit value 2.
            const bool bit = (img[base + maskByte(n)] & maskBit(n)) != 0;
            d.words[n - 1].setWord(a, bit ? Word::First : Word::Second);
        }
    }
    d.autoAck = flag(img[image::kAutoAckFlag], image::kAutoAckOn, image::kAutoAckOff);
    d.autoAckTime = timeCodeEffect(img[image::kAutoAckTime]);
    d.flashRate = flashRateFromCode(img[image::kFlashRate]);
    d.pointCount = pointCountOf(img[image::kPointCount]);
    for (int n = 1; n <= kInputCount; ++n) {
        const std::uint8_t code = img[image::kDelays + n - 1];
        // Codes 0..12 are the positions themselves; for a higher one the entry keeps its initial
        // value.
        if (code < kDelayPositions)
            d.delays[n - 1] = code;
    }
    d.reAlarm = flag(img[image::kReAlarmFlag], 1, 0);
    d.ringbackTime = timeCodeEffect(img[image::kRingbackTime]);
    d.ringback = flag(img[image::kRingbackFlag], 1, 0);
    return d;
}

} // namespace orvex
