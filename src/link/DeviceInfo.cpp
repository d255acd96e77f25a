/*
 * Gathers what the system tells of a serial device's path and puts it in words. deviceInfo
 * collects the facts and describe turns them into lines of text, while isSerialDevicePath checks a
 * path without needing either.
 */
#include "DeviceInfo.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace orvex {

namespace {

QString byIdName(const QString& canonical) {
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    // QDir::System is needed for links that lead to device files to be listed. A missing folder
    // gives an empty list, and so an empty name.
    for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files))
        if (link.canonicalFilePath() == canonical)
            return link.absoluteFilePath();
    return {};
}

QString hex4(quint16 v) {
    // Padded with zeros to four digits: 1027 gives "0403".
    return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0'));
}

} // namespace

DeviceInfo deviceInfo(const QString& path, const QList<QSerialPortInfo>& present) {
    DeviceInfo info;
    info.path = path;
    const QFileInfo file(path);
    info.present = file.exists();
    if (!info.present)
        return info;
    const QString canonical = file.canonicalFilePath();
    for (const QSerialPortInfo& port : present) {
        // Ports are matched by where their paths finally lead, so a by-id link finds the same port
        // as the device file itself. A path that exists but matches no port stays present, just
        // without the port's details.
        if (QFileInfo(port.systemLocation()).canonicalFilePath() != canonical)
            continue;
        info.description = port.description();
        info.manufacturer = port.manufacturer();
        if (port.hasVendorIdentifier())
            info.vendorId = port.vendorIdentifier();
        if (port.hasProductIdentifier())
            info.productId = port.productIdentifier();
        info.serialNumber = port.serialNumber();
    }
    info.byId = byIdName(canonical);
    return info;
}

QString describe(const DeviceInfo& info) {
    QStringList lines{QStringLiteral("Opens %1").arg(info.path)};
    lines << (info.present ? QStringLiteral("present") : QStringLiteral("not present"));
    if (!info.description.isEmpty())
        lines << info.description;
    if (!info.manufacturer.isEmpty())
        lines << QStringLiteral("made by %1").arg(info.manufacturer);
    if (info.vendorId && info.productId)
        lines << QStringLiteral("VID:PID %1:%2").arg(hex4(*info.vendorId), hex4(*info.productId));
    if (!info.serialNumber.isEmpty())
        lines << QStringLiteral("serial number %1").arg(info.serialNumber);
    if (!info.byId.isEmpty() && info.byId != info.path)
        lines << info.byId;
    return lines.join(QLatin1Char('\n'));
}

bool isSerialDevicePath(const QString& text) {
    if (!QDir::isAbsolutePath(text))
        return false;
#ifdef Q_OS_UNIX
    // stat follows links, so a by-id link to a device passes, and a failed call counts as no
    // device. The node's type is read without opening it.
    struct stat st {};
    return ::stat(QFile::encodeName(text).constData(), &st) == 0 && S_ISCHR(st.st_mode);
#else
    return QFileInfo::exists(text);
#endif
}

} // namespace orvex
