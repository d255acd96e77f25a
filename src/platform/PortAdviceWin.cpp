/*
 * Turns the fault of a failed open or transfer on a COM port into advice text for the user.
 * forOpen() and forTransfer() choose by fault and pass the port name to one of the four text
 * builders; missingPort() alone also needs the ports present, which the caller supplies. Nothing
 * here keeps state.
 */
#include "PortAdviceWin.h"

namespace orvex::winadvice {

QString missingPort(const QString& port, const QList<DeviceInfo>& present) {
    QString text = QStringLiteral("%1 does not exist.").arg(port);
    // With no ports the text ends here, so the hint about 'orvexctl find' is given only when there
    // is a port to ask.
    if (present.isEmpty())
        return text + QStringLiteral(" No COM ports are present: is the adapter plugged in? "
                                     "Device Manager lists it under Ports (COM & LPT).");
    text += QStringLiteral(" COM ports present:");
    // One line for each port: COM3 with the description "USB Serial Port" gives "COM3 (USB Serial
    // Port)", and an empty description leaves no empty brackets.
    for (const DeviceInfo& d : present)
        text +=
            QStringLiteral("\n  %1%2")
                .arg(d.path, d.description.isEmpty() ? QString()
                                                     : QStringLiteral(" (%1)").arg(d.description));
    // It asks each of them with the read request alone, which changes nothing on a panel.
    return text + QStringLiteral("\n'orvexctl find' tells on which of them a panel answers.");
}

QString inUse(const QString& port) {
    return QStringLiteral("%1 is in use by another program: close it, or choose another port.")
        .arg(port);
}

QString accessDenied(const QString& port) {
    return QStringLiteral("Windows does not let this user open %1: ask the computer's "
                          "administrator, or choose another port.")
        .arg(port);
}

QString removed(const QString& port) {
    return QStringLiteral("%1 has gone: was the adapter pulled out? Plug it in again and repeat; "
                          "Device Manager shows the COM number it comes back as.")
        .arg(port);
}

QString forOpen(winport::Fault fault, const QString& port, const QList<DeviceInfo>& present) {
    switch (fault) {
    case winport::Fault::Absent:
        return missingPort(port, present);
    case winport::Fault::InUse:
        return inUse(port);
    case winport::Fault::AccessDenied:
        return accessDenied(port);
    case winport::Fault::Removed:
        return removed(port);
    case winport::Fault::Other:
        // Leaves the switch for the empty result, which means no advice.
        break;
    }
    return {};
}

QString forTransfer(winport::Fault fault, const QString& port) {
    // InUse, for example, gives an empty string here, though forOpen() has advice for it.
    return fault == winport::Fault::Removed ? removed(port) : QString();
}

} // namespace orvex::winadvice
