/*
 * Finds the image bytes a configuration stands for and lists where two configurations hold
 * different ones. heldImage() gives the bytes as read while they still decode to the settings, and
 * otherwise encodes the settings; heldDifferences() sets the held bytes of each side against that
 * side's encoding.
 */
#include "HeldBytes.h"

#include "AttributeWords.h"
#include "Encoding.h"

namespace orvex::files {

namespace {

std::optional<ConfigImage> encoded(const ConfigModel& model) {
    const EncodeResult r = EncodeConfiguration(model);
    if (const auto* image = std::get_if<ConfigImage>(&r))
        return *image;
    return std::nullopt;
}

QString byteText(std::uint8_t value) {
    // The prefix stays outside toUpper(), which would make it "0X".
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// One side's byte, and what this program takes it for where that is another byte.
QString side(std::uint8_t held, const std::optional<ConfigImage>& written, std::size_t i) {
    if (!written || (*written)[i] == held)
        return byteText(held);
    return byteText(held) + QStringLiteral(" (not a value this program writes: it reads it as %1)")
                                .arg(byteText((*written)[i]));
}

QString maskName(std::size_t index) {
    // A mask is 8 bytes of 8 inputs each: index 10 lies in the mask that starts at 8 and covers
    // INPUTs 17 to 24.
    const std::size_t mask = index / 8 * 8;
    const int first = int(index - mask) * 8 + 1;
    for (const AttributeName& a : kAttributeNames)
        if (maskOffset(a.attribute) == mask)
            return QStringLiteral("%1 bits of INPUTs %2 to %3")
                .arg(QLatin1String(a.name))
                .arg(first)
                .arg(first + 7);
    return QStringLiteral("mask");
}

} // namespace

bool heldAsRead(const ConfigFile& config) {
    // Decoded anew at each call, so changing a setting drops the bytes as read and changing it
    // back restores them.
    return config.readImage && readImage(*config.readImage).model == config.model;
}

std::optional<ConfigImage> heldImage(const ConfigFile& config) {
    if (heldAsRead(config))
        return config.readImage;
    return encoded(config.model);
}

QString byteName(std::size_t index) {
    using namespace image;
    // The two ranges go first, as the switch names single bytes only.
    if (index < kAutoAckFlag)
        return maskName(index);
    if (index >= kDelays && index < kReAlarmFlag)
        return QStringLiteral("INPUT %1 delay").arg(index - kDelays + 1);
    switch (index) {
    case kAutoAckFlag:
        return QStringLiteral("auto-acknowledge flag");
    case kAutoAckTime:
        return QStringLiteral("auto-acknowledge time");
    case kFlashRate:
        return QStringLiteral("flash rate");
    case kPointCount:
        return QStringLiteral("point count");
    case kReserved:
        return QStringLiteral("reserved");
    case kReAlarmFlag:
        return QStringLiteral("re-alarm flag");
    case kRingbackTime:
        return QStringLiteral("re-alarm time");
    default:
        return QStringLiteral("ringback flag");
    }
}

QStringList heldDifferences(const ConfigFile& a, const ConfigFile& b) {
    const std::optional<ConfigImage> ha = heldImage(a), hb = heldImage(b);
    // An empty list here means that a side has no bytes to compare, not that the two are equal.
    if (!ha || !hb)
        return {};
    const std::optional<ConfigImage> wa = encoded(a.model), wb = encoded(b.model);
    QStringList out;
    for (std::size_t i = 0; i < kImageSize; ++i) {
        // Never looked at, and a panel may hold it as it likes.
        if (i == image::kReserved)
            continue;
        // Where both sides hold just what their settings encode to, a differing byte is a
        // differing setting and needs no line here. One side off its encoding is enough to list
        // it.
        const bool shownBySettings = wa && wb && (*wa)[i] == (*ha)[i] && (*wb)[i] == (*hb)[i];
        if ((*ha)[i] != (*hb)[i] && !shownBySettings)
            out << QStringLiteral("byte %1 (%2): %3 \u2192 %4")
                       .arg(i + 1)
                       .arg(byteName(i), side((*ha)[i], wa, i), side((*hb)[i], wb, i));
    }
    return out;
}

} // namespace orvex::files
