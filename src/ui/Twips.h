#pragma once

#include <QRect>

namespace orvex {

// Layout figures are kept in twips, as the panel's documentation gives them; 15 twips are one
// pixel at 96 DPI.
constexpr int kTwipsPerPixel = 15;
constexpr int tw(int twips) {
    return twips / kTwipsPerPixel;
}
inline QRect twRect(int left, int top, int width, int height) {
    return QRect(tw(left), tw(top), tw(width), tw(height));
}

struct TwipsRect {
    int left, top, width, height;
};
inline QRect twRect(const TwipsRect& r) {
    return twRect(r.left, r.top, r.width, r.height);
}

} // namespace orvex
