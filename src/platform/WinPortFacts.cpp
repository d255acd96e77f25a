/*
 * Reads the names and ID strings Windows gives for ports and sorts its error codes into Fault
 * values, with no Win32 calls. Port names pass from dosName() through comNumber() to portName(),
 * and both USB functions rest on hexField().
 */
#include "WinPortFacts.h"

#include "Numbers.h"

#include <QRegularExpression>

namespace orvex::winport {

namespace {

const QString kDeviceNamespace = QStringLiteral("\\\\.\\");

std::optional<quint16> hexField(const QString& id, const QString& name) {
    // The name must start the ID or follow a backslash, & or +, and exactly four hex digits must
    // come after it: VID_0403 gives 0x0403, VID_04031 gives nothing.
    const QRegularExpression field(
        QStringLiteral("(?:^|[\\\\&+])%1_([0-9A-F]{4})(?![0-9A-F])").arg(name),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = field.match(id);
    if (!m.hasMatch())
        return std::nullopt;
    return static_cast<quint16>(m.captured(1).toUInt(nullptr, 16));
}

} // namespace

QString devicePath(const QString& device) {
    // Keeps a full path from getting the prefix twice.
    if (device.startsWith(QLatin1String("\\\\")))
        return device;
    return kDeviceNamespace + device;
}

QString dosName(const QString& device) {
    return device.startsWith(kDeviceNamespace) ? device.mid(kDeviceNamespace.size()) : device;
}

std::optional<int> comNumber(const QString& text) {
    const QString name = dosName(text);
    if (!name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return std::nullopt;
    return parsePortNumber(name.mid(3).toStdString());
}

QString portName(const QString& text) {
    const std::optional<int> n = comNumber(text);
    // Building the name anew from the number gives "com7" and "\\.\COM7" one spelling, "COM7".
    return n ? QStringLiteral("COM%1").arg(*n) : text;
}

UsbIds usbIds(const QString& hardwareId) {
    return {hexField(hardwareId, QStringLiteral("VID")),
            hexField(hardwareId, QStringLiteral("PID"))};
}

QString usbSerialNumber(const QString& instanceId) {
    const QStringList parts = instanceId.split(QLatin1Char('\\'));
    // The size test comes first because the later ones index parts[0] to parts[2].
    if (parts.size() != 3 || parts[0].compare(QLatin1String("USB"), Qt::CaseInsensitive) != 0 ||
        parts[2].contains(QLatin1Char('&')) || !usbIds(parts[1]).vendorId)
        return {};
    return parts[2];
}

QString descriptionOf(const QString& friendlyName, const QString& port) {
    const QString suffix = QStringLiteral(" (%1)").arg(port);
    // Only this port's own suffix is cut: for COM3, "Serial (COM4)" stays whole.
    if (friendlyName.endsWith(suffix, Qt::CaseInsensitive))
        return friendlyName.left(friendlyName.size() - suffix.size());
    return friendlyName;
}

Fault openFault(unsigned long code, bool listed) {
    switch (code) {
    case error::kFileNotFound:
    case error::kPathNotFound:
    case error::kInvalidName:
    case error::kBadUnit:
    case error::kNoSuchDevice:
    case error::kDeviceNotConnected:
        return Fault::Absent;
    case error::kSharingViolation:
        return Fault::InUse;
    case error::kAccessDenied:
        // The one code whose meaning depends on `listed`: an unlisted port gives AccessDenied.
        return listed ? Fault::InUse : Fault::AccessDenied;
    default:
        return Fault::Other;
    }
}

Fault transferFault(unsigned long code) {
    switch (code) {
    // On a port already open this code counts as a lost device, unlike in openFault(), where it
    // tells of use or rights.
    case error::kAccessDenied:
    case error::kInvalidHandle:
    case error::kBadUnit:
    case error::kNotReady:
    case error::kBadCommand:
    case error::kGenFailure:
    case error::kNoSuchDevice:
    case error::kOperationAborted:
    case error::kIoDevice:
    case error::kDeviceNotConnected:
    case error::kDeviceRemoved:
        return Fault::Removed;
    default:
        return Fault::Other;
    }
}

} // namespace orvex::winport
