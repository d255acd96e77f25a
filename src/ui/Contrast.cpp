/*
 * Measures how far colours stand apart by luminance, and picks or mixes colours to meet a limit.
 * Both choosers judge a colour by its worst background: for a focus indicator that is the one it
 * contrasts least with, for faded text the one it contrasts most with.
 */
#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace orvex {
namespace {

// Undoes the sRGB encoding of a channel given as 0 to 1, since luminance is a weighted sum of
// linear light.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The contrast of `c` with the background it contrasts least with.
double leastContrast(const QColor& c, std::span<const QColor> backgrounds) {
    // Starts at the highest ratio there is, so an empty list of backgrounds rules out no colour.
    double least = 21.0;
    for (const QColor& b : backgrounds)
        least = std::min(least, contrastRatio(c, b));
    return least;
}

// The contrast of `c` with the background it contrasts most with.
double mostContrast(const QColor& c, std::span<const QColor> backgrounds) {
    double most = 1.0;
    for (const QColor& b : backgrounds)
        most = std::max(most, contrastRatio(c, b));
    return most;
}

// `t` runs from 0 (`from`) to 1 (`to`): 0 and 200 at 0.25 give 50. Alpha stays that of `from`.
QColor mix(const QColor& from, const QColor& to, double t) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto channel = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()), a.alpha());
}

} // namespace

double relativeLuminance(const QColor& c) {
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero for black: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor focusColour(const QColor& preferred, std::span<const QColor> backgrounds) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    for (const QColor& c : {preferred, black, white})
        if (leastContrast(c, backgrounds) >= kFocusContrast)
            return c;
    // Reached when no candidate has enough contrast with every background; a tie goes to black.
    return leastContrast(black, backgrounds) >= leastContrast(white, backgrounds) ? black : white;
}

QColor fadedToward(const QColor& text, std::span<const QColor> backgrounds, double most) {
    if (backgrounds.empty() || mostContrast(text, backgrounds) <= most)
        return text;
    // Contrast falls as the colour nears the background; a byte is the step that shows.
    double near = 0.0; // contrasts too much
    // `far` is always either a mix tested to be within `most` or the first background itself, so
    // it is the end to return. The span halves from 1 until it is at most half a byte step, which
    // takes nine rounds.
    double far = 1.0;
    while ((far - near) * 255.0 > 0.5) {
        const double t = (near + far) / 2.0;
        (mostContrast(mix(text, backgrounds[0], t), backgrounds) <= most ? far : near) = t;
    }
    return mix(text, backgrounds[0], far);
}

} // namespace orvex
