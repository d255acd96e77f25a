#include "Encoding.h"

#include <optional>

namespace orvex {
namespace {

void encodeMasks(const ConfigModel& model, ConfigImage& img) {
    for (Attribute a : kAttributes) {
        const std::size_t base = maskOffset(a);
        const std::string first = wordsOf(a).first;
        for (int n = 1; n <= kInputCount; ++n) {
            if (model.inputs[n - 1].word(a) == first)
                img[base + maskByte(n)] |= maskBit(n);
        }
    }
}

// A delay box without a position has no code; sending a guessed one would change the panel.
std::optional<ValidationError> encodeDelays(const ConfigModel& model, ConfigImage& img) {
    for (int n = 1; n <= kInputCount; ++n) {
        const Position& p = model.inputs[n - 1].delay;
        if (!p || *p < 0 || *p >= kDelayPositions)
            return ValidationError{"Please Select Input Delay (INPUT " + std::to_string(n) + ")"};
        img[image::kDelays + n - 1] = static_cast<std::uint8_t>(*p);
    }
    return std::nullopt;
}

bool hasTime(bool switchOn, const Position& p) {
    return !switchOn || p.has_value();
}

} // namespace

EncodeResult EncodeConfiguration(const ConfigModel& model) {
    const GlobalSettings& g = model.global;
    ConfigImage img{};
    encodeMasks(model, img);

    img[image::kAutoAckFlag] = g.autoAck ? image::kAutoAckOn : image::kAutoAckOff;
    if (!hasTime(g.autoAck, g.autoAckTime))
        return ValidationError{kSelectTimeDelayMessage};
    img[image::kAutoAckTime] = timeCode(g.autoAck, g.autoAckTime);

    // The window always holds a known rate and count; a record built elsewhere may not.
    const auto flash = flashRateCode(g.flashRateMs);
    if (!flash)
        return ValidationError{"Invalid Flash Rate"};
    if (!isPointCount(g.pointCount))
        return ValidationError{"Invalid Point Count"};
    img[image::kFlashRate] = *flash;
    img[image::kPointCount] = static_cast<std::uint8_t>(g.pointCount);
    img[image::kReserved] = image::kReservedValue;

    if (auto err = encodeDelays(model, img))
        return *err;

    img[image::kRingbackFlag] = g.ringback ? 1 : 0;
    img[image::kReAlarmFlag] = g.reAlarm ? 1 : 0;
    if (!hasTime(g.reAlarm, g.ringbackTime))
        return ValidationError{kSelectTimeDelayMessage};
    img[image::kRingbackTime] = timeCode(g.reAlarm, g.ringbackTime);
    return img;
}

} // namespace orvex
