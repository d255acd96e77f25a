#pragma once

#include "DeviceInfo.h"
#include "PortSettings.h"

#include <QStringList>

namespace orvex {

// Adds a device unless a name of it is there already.
void addOnce(QStringList& devices, const QString& device);

// The ports the system lists, then the devices bound to a Com number that are there, which the
// system's list may not hold (a pseudo-terminal, a by-id name).
[[nodiscard]] QList<DeviceInfo> listedPorts(const PortSettings& settings);

// Where to look for panels when no device is named: the ports listed above, and every
// /dev/serial/by-id, ttyUSB and ttyACM device, each once.
[[nodiscard]] QStringList searchablePorts(const PortSettings& settings);

} // namespace orvex
