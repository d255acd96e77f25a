#pragma once

#include "ConfigImage.h"
#include "ConfigModel.h"

#include <QStringList>

namespace orvex::files {

// The configuration an image holds, field by field and without the window's rules, so that
// written back it gives the panel the same bytes. The values it cannot hold, or that would be
// written back otherwise, are listed with what was kept ("flash rate 30: kept 250 ms"). Only
// the reserved byte is not looked at.
struct ImageReading {
    ConfigModel model;
    QStringList unknown;
};
[[nodiscard]] ImageReading readImage(const ConfigImage& image);

} // namespace orvex::files
