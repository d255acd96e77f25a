/*
 * Builds the image from a ConfigModel field by field and stops at the first setting that cannot be
 * encoded. The order of the steps decides which error is reported when several settings are
 * invalid: the auto-acknowledge time first, then the delays from input 1 upward, then the ringback
 * time. The image is a local that starts zeroed, so an error returns none of it.
 */
#include "Encoding.h"

#include <optional>

namespace orvex {
namespace {

using Field = ValidationError::Field;

// Bits are only ever set here, so img must arrive zeroed; a bit left clear stands for
// Word::Second.
void encodeMasks(const ConfigModel& model, ConfigImage& img) {
    for (Attribute a : kAttributes) {
        const std::size_t base = maskOffset(a);
        for (int n = 1; n <= kInputCount; ++n) {
            if (model.inputs[n - 1].word(a) == Word::First)
                img[base + maskByte(n)] |= maskBit(n);
        }
    }
}

// A delay box without a position has no code; sending a guessed one would change the panel.
std::optional<ValidationError> encodeDelays(const ConfigModel& model, ConfigImage& img) {
    for (int n = 1; n <= kInputCount; ++n) {
        const Position& p = model.inputs[n - 1].delay;
        if (!p || *p < 0 || *p >= kDelayPositions)
            return ValidationError{Field::InputDelay, n,
                                   "Please Select Input Delay (INPUT " + std::to_string(n) + ")"};
        img[image::kDelays + n - 1] = static_cast<std::uint8_t>(*p);
    }
    return std::nullopt;
}

// A switch that is on needs a time on its list, and a position the list has.
bool hasTime(bool switchOn, const Position& p) {
    // Tested before the switch, so a position off the list fails even while the switch is off. An
    // empty position passes only with the switch off.
    if (p && (*p < 0 || *p >= kTimePositions))
        return false;
    return !switchOn || p.has_value();
}

} // namespace

EncodeResult EncodeConfiguration(const ConfigModel& model) {
    const GlobalSettings& g = model.global;
    ConfigImage img{};
    encodeMasks(model, img);

    img[image::kAutoAckFlag] = g.autoAck ? image::kAutoAckOn : image::kAutoAckOff;
    if (!hasTime(g.autoAck, g.autoAckTime))
        return ValidationError{Field::AutoAckTime, 0, kSelectTimeDelayMessage};
    img[image::kAutoAckTime] = timeCode(g.autoAck, g.autoAckTime);

    img[image::kFlashRate] = flashRateCode(g.flashRate);
    img[image::kPointCount] = pointCountByte(g.pointCount);
    img[image::kReserved] = image::kReservedValue;

    if (auto err = encodeDelays(model, img))
        return *err;

    img[image::kRingbackFlag] = g.ringback ? 1 : 0;
    img[image::kReAlarmFlag] = g.reAlarm ? 1 : 0;
    // The ringback time is checked and encoded against reAlarm, not ringback: ringback on with
    // reAlarm off needs no time.
    if (!hasTime(g.reAlarm, g.ringbackTime))
        return ValidationError{Field::RingbackTime, 0, kSelectTimeDelayMessage};
    img[image::kRingbackTime] = timeCode(g.reAlarm, g.ringbackTime);
    return img;
}

} // namespace orvex
