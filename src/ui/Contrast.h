#pragma once

#include <QColor>

#include <span>

namespace orvex {

// Relative luminance of an sRGB colour, 0 (black) to 1 (white), as the web's accessibility
// guidelines define it; alpha is ignored.
[[nodiscard]] double relativeLuminance(const QColor& c);

// Contrast ratio of two colours, 1 (the same luminance) to 21 (black and white), either order.
[[nodiscard]] double contrastRatio(const QColor& a, const QColor& b);

// The contrast a focus indicator needs against what surrounds it.
inline constexpr double kFocusContrast = 3.0;

// A colour for a focus indicator drawn over `backgrounds`: `preferred` where it contrasts at
// least kFocusContrast with each of them, else black or white, whichever does (black first),
// else whichever of the two contrasts best with the one it contrasts least with.
[[nodiscard]] QColor focusColour(const QColor& preferred, std::span<const QColor> backgrounds);

// The most a disabled caption contrasts with what it is drawn on: faint enough that it cannot be
// taken for an enabled one, which contrasts at least 4.5:1, whatever the font engine's grey.
inline constexpr double kDisabledContrast = 2.0;

// `text` where it contrasts at most `most` with each of `backgrounds`, else the colour between it
// and the first background that does, as near `text` as can be (that background where none does).
[[nodiscard]] QColor fadedToward(const QColor& text, std::span<const QColor> backgrounds,
                                 double most);

} // namespace orvex
