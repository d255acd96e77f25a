#pragma once

#include <QIcon>
#include <QList>
#include <QString>

#include <utility>

namespace orvex {

// An icon drawn from image files of the given square sizes, each file read only when a size is
// first asked for. QIcon::addFile reads every file as it is added, which for the window icon
// was a twentieth of the instructions of a start, while on most platforms nothing ever asks for
// the window icon's pixels. Picks and scales a file as QIcon's own engine does: the smallest at
// least as large as asked, else the largest, scaled down to fit.
[[nodiscard]] QIcon fileIcon(const QList<std::pair<int, QString>>& sizedFiles);

// The program's window icon: the sizes that title bars and taskbars draw it at, up to twice 32
// px. Launchers and app grids draw the larger ones, which are installed with the desktop entry.
[[nodiscard]] QIcon windowIcon();

} // namespace orvex
