/*
 * Puts what is known of a device into words for the user, one fact a line, leaving out what is
 * empty.
 */
#include "DeviceInfo.h"

#include <QStringList>

namespace orvex {

QString usbIdText(quint16 id) {
    // Zeros fill it to four digits: 0x403 becomes "0403".
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0'));
}

QStringList describedFacts(const DeviceInfo& info) {
    QStringList lines{QStringLiteral("Opens %1").arg(info.path)};
    lines << (info.present ? QStringLiteral("present") : QStringLiteral("not present"));
    if (!info.description.isEmpty())
        lines << info.description;
    if (!info.manufacturer.isEmpty())
        lines << QStringLiteral("made by %1").arg(info.manufacturer);
    // Shown only as a pair, since either id alone does not identify a USB device.
    if (info.vendorId && info.productId)
        lines << QStringLiteral("VID:PID %1:%2")
                     .arg(usbIdText(*info.vendorId), usbIdText(*info.productId));
    if (!info.serialNumber.isEmpty())
        lines << QStringLiteral("serial number %1").arg(info.serialNumber);
    // A device opened by its by-id name would otherwise be named twice.
    if (!info.byId.isEmpty() && info.byId != info.path)
        lines << info.byId;
    return lines;
}

QString describe(const DeviceInfo& info) {
    return describedFacts(info).join(QLatin1Char('\n'));
}

} // namespace orvex
