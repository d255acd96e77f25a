#include "Placement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace orvex {

namespace {

// The start on one axis that keeps [start, start + length) inside [low, low + room).
int fit(int start, int length, int low, int room) {
    return std::clamp(start, low, std::max(low, low + room - length));
}

} // namespace

QRect fitOnScreen(const QRect& frame, const QRect& available) {
    const int width = std::min(frame.width(), available.width());
    const int height = std::min(frame.height(), available.height());
    return QRect(fit(frame.x(), width, available.x(), available.width()),
                 fit(frame.y(), height, available.y(), available.height()), width, height);
}

void keepOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect frame = window.frameGeometry();
    const QRect fitted = fitOnScreen(frame, screen->availableGeometry());
    if (fitted == frame)
        return;
    // The frame's own borders stay as they are; only the client area changes size.
    const QSize borders = frame.size() - window.size();
    window.resize(fitted.size() - borders);
    window.move(fitted.topLeft());
}

} // namespace orvex
