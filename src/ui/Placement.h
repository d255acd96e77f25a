#pragma once

#include <QRect>

class QWidget;

namespace orvex {

// Where a window whose outer rectangle is `frame` stands on a screen whose free area is
// `available`: where it is, when it fits; else moved left and up just enough; and where it is
// larger than the area, also made as small as the area, so that its title bar, its close
// button and every part of it can be reached.
[[nodiscard]] QRect fitOnScreen(const QRect& frame, const QRect& available);

// Applies fitOnScreen() to a shown top-level window on its own screen: at once, and again each
// time the window manager's frame around it becomes known or changes size, since a window
// manager frames a window only after it is shown. Moves the user makes are left alone.
void keepOnScreen(QWidget& window);

} // namespace orvex
