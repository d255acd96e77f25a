#pragma once

#include "KnownPorts.h"
#include "PortSettings.h"

#include <QString>

namespace orvex::ctl {

// The Com number that opens a device in the window, or "-".
[[nodiscard]] QString comFor(const PortSettings& settings, const QString& device);

} // namespace orvex::ctl
