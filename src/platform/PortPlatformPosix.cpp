/*
 * Answers the port naming and settings questions for POSIX, resolving links through the file
 * system where a device is opened or two names are compared.
 */
#include "PortPlatform.h"

#include <QFileInfo>

namespace orvex {

QString defaultDeviceForPort(int n) {
    // Port 1 gives /dev/ttyUSB0.
    return QStringLiteral("/dev/ttyUSB%1").arg(n - 1);
}

QString deviceToOpen(const QString& named) {
    const QString target = QFileInfo(named).canonicalFilePath();
    // canonicalFilePath() is empty for a missing file or a dangling link.
    return target.isEmpty() ? named : target;
}

bool deviceExists(const QString& device) {
    return QFileInfo::exists(device);
}

bool sameDevice(const QString& a, const QString& b) {
    // Two names of nothing are not one device.
    const QString target = QFileInfo(a).canonicalFilePath();
    return !target.isEmpty() && target == QFileInfo(b).canonicalFilePath();
}

std::optional<int> portNumberNamedBy(const QString&) {
    return std::nullopt;
}

bool settingsInRegistry(const QSettings&) {
    return false;
}

} // namespace orvex
