/*
 * Words the port number that opens a device: Com3 for 3, a dash for none.
 */
#include "PortList.h"

namespace orvex::ctl {

QString comFor(const PortSettings& settings, const QString& device) {
    const std::optional<int> n = settings.portOpening(device);
    return n ? QStringLiteral("Com%1").arg(*n) : QStringLiteral("-");
}

} // namespace orvex::ctl
