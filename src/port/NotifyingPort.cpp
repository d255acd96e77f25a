#include "NotifyingPort.h"

#include "OutsideText.h"

namespace orvex {

PortResult NotifyingPort::failure(const QString& reason, const QString& advice) const {
    std::string detail = shortened(device_.toStdString()) + ": " + shortened(reason.toStdString());
    if (!advice.isEmpty())
        detail += "\n" + advice.toStdString();
    return PortResult::failure(detail);
}

PortResult NotifyingPort::sendTimedOut() const {
    return failure(QStringLiteral("the frame was not sent within %1 ms").arg(sendBoundMs_));
}

} // namespace orvex
