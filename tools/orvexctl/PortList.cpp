#include "PortList.h"

#include "PortPlatform.h"

#include <algorithm>

namespace orvex::ctl {

QString comFor(const PortSettings& settings, const QString& device) {
    const std::optional<int> n = settings.portOpening(device);
    return n ? QStringLiteral("Com%1").arg(*n) : QStringLiteral("-");
}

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
        const qsizetype before = paths.size();
        if (deviceExists(device))
            addOnce(paths, device);
        if (paths.size() > before)
            listed << deviceInfo(device, present);
    }
    return listed;
}

} // namespace orvex::ctl
