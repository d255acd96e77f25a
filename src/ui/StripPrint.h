#pragma once

#include "Strips.h"

class QPagedPaintDevice;

namespace orvex {

// The legend strips as the window prints them, each legend measured in the font it is drawn
// in, on the device's printable area.
[[nodiscard]] files::LegendStrips stripsFor(const files::ConfigFile& config, files::CellSize cell,
                                            QPagedPaintDevice& device);
void printStrips(const files::LegendStrips& strips, QPagedPaintDevice& device);

} // namespace orvex
