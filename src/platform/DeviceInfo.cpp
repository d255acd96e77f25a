// Built on POSIX systems only; Windows has its own, in DeviceInfoWin.
#include "DeviceInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace orvex {

namespace {

QString byIdName(const QString& canonical) {
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    // QDir::System is needed because the links lead to device nodes, which QDir::Files alone
    // leaves out.
    for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files))
        if (link.canonicalFilePath() == canonical)
            return link.absoluteFilePath();
    return {};
}

} // namespace

DeviceInfo deviceInfo(const QString& path, const QList<DeviceInfo>& present) {
    DeviceInfo info;
    info.path = path;
    const QFileInfo file(path);
    info.present = file.exists();
    // A path that leads nowhere keeps only its name; there is no target to compare with the listed
    // ports.
    if (!info.present)
        return info;
    const QString canonical = file.canonicalFilePath();
    for (const DeviceInfo& port : present) {
        // Both sides are resolved first, so a by-id link and the /dev/ttyUSB0 it leads to count as
        // the same device.
        if (QFileInfo(port.path).canonicalFilePath() != canonical)
            continue;
        info.description = port.description;
        info.manufacturer = port.manufacturer;
        info.vendorId = port.vendorId;
        info.productId = port.productId;
        info.serialNumber = port.serialNumber;
    }
    info.byId = byIdName(canonical);
    return info;
}

// A device can come twice, by its by-id link and by its /dev name; the two are not merged here.
QStringList serialDeviceNames() {
    QStringList names;
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files, QDir::Name))
        names << link.absoluteFilePath();
    const QDir dev(QStringLiteral("/dev"));
    for (const QString& name : dev.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                                             QDir::System, QDir::Name))
        names << dev.filePath(name);
    return names;
}

bool isSerialDevicePath(const QString& text) {
    // A relative name would depend on the working directory, so it is refused before the file
    // system is asked.
    if (!QDir::isAbsolutePath(text))
        return false;
    struct stat st {};
    // stat() follows links, so the type tested is that of the device, not of a link to it.
    return ::stat(QFile::encodeName(text).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

} // namespace orvex
