#pragma once

#include <QRect>

class QWidget;

namespace orvex {

// Where a window whose outer rectangle is `frame` stands on a screen whose free area is
// `available`: where it is, when it fits; else moved left and up just enough; and where it is
// larger than the area, also made as small as the area, so that its title bar, its close
// button and every part of it can be reached.
[[nodiscard]] QRect fitOnScreen(const QRect& frame, const QRect& available);

// The client size that gives a frame of `fitted` around borders of `borders`, where the window's
// frame was `frame`. At a fractional scale logical sizes round on their way to the screen, by up
// to one device pixel, so a size that was cut to fit the area is made a pixel smaller: the frame
// then never exceeds the area in device pixels (1448x1081 on a 1080-pixel screen at 150 %).
[[nodiscard]] QSize clientSizeToFit(const QSize& fitted, const QSize& frame, const QSize& borders,
                                    qreal devicePixelRatio);

// Applies fitOnScreen() to a shown top-level window on its own screen: when it is shown, and
// again each time the window manager's frame around it becomes known or changes size, since a
// window manager frames a window only after it is shown. No timer: each event that framing
// causes (a move, a resize, an expose, an activation) is looked at, on the widget and on its
// native window. Moves the user makes are left alone.
void keepOnScreen(QWidget& window);

} // namespace orvex
