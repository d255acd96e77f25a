#pragma once

#include "DeviceInfo.h"
#include "PortSettings.h"

#include <QStringList>

namespace orvex::ctl {

// The Com number that opens a device in the window, or "-".
[[nodiscard]] QString comFor(const PortSettings& settings, const QString& device);

// Adds a device unless a name of it is there already.
void addOnce(QStringList& devices, const QString& device);

// What `ports` lists: the ports the system lists, then the devices bound to a Com number that
// are there, which the system's list may not hold (a pseudo-terminal, a by-id name).
[[nodiscard]] QList<DeviceInfo> listedPorts(const PortSettings& settings);

} // namespace orvex::ctl
