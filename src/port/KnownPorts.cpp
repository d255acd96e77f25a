/*
 * Extends the system's port list with the bound devices, then with the serial device names,
 * passing over an addition that is already there under some name. The search list builds on the
 * port list, so its order is system, bound, named.
 */
#include "KnownPorts.h"

#include "PortPlatform.h"

#include <algorithm>

namespace orvex {

void addOnce(QStringList& devices, const QString& device) {
    if (std::none_of(devices.begin(), devices.end(),
                     [&](const QString& d) { return d == device || sameDevice(d, device); }))
        devices << device;
}

QList<DeviceInfo> listedPorts(const PortSettings& settings) {
    const QList<DeviceInfo> present = presentPorts();
    QList<DeviceInfo> listed = present;
    QStringList paths;
    for (const DeviceInfo& p : present)
        paths << p.path;
    for (const auto& [n, device] : settings.boundDevices()) {
        // Growth of paths shows that the device exists and was new; two numbers bound to one
        // device thus add one entry.
        const qsizetype before = paths.size();
        if (deviceExists(device))
            addOnce(paths, device);
        if (paths.size() > before)
            listed << deviceInfo(device, present);
    }
    return listed;
}

QStringList searchablePorts(const PortSettings& settings) {
    QStringList devices;
    for (const DeviceInfo& port : listedPorts(settings))
        addOnce(devices, port.path);
    for (const QString& name : serialDeviceNames())
        addOnce(devices, name);
    return devices;
}

} // namespace orvex
