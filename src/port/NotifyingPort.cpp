#include "NotifyingPort.h"

#include "LineTime.h"
#include "LinkTrace.h"
#include "OutsideText.h"

#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <thread>

namespace orvex {

namespace {

constexpr unsigned long kDrainPollMs = 1;

// A USB adapter may hold a whole frame in its own buffer once the driver's queue is empty,
// and a pseudo-terminal takes it at once; neither has put it on a 9600-baud line yet. The
// pauses between frames must start when the frame has left, so wait out its line time.
void waitForLineTime(std::chrono::nanoseconds remaining) {
    if (remaining.count() > 0)
        std::this_thread::sleep_for(remaining);
}

} // namespace

PortResult NotifyingPort::send(const Bytes& frame) {
    if (!isOpen())
        return failure(QStringLiteral("the port is not open"));
    const QDeadlineTimer deadline(sendBoundMs());
    QElapsedTimer sending;
    sending.start();
    traceBytes("tx", device_, reinterpret_cast<const char*>(frame.data()),
               static_cast<qint64>(frame.size()));
    Step step = handOver(frame, deadline);
    if (step == Step::Done)
        step = drain(deadline);
    if (step == Step::Done)
        step = flushOutput();
    if (step != Step::Done) {
        // Stale bytes left queued would run into the next frame.
        if (isOpen())
            purgeOutput();
        return step == Step::Fault ? faulted(sendFault()) : sendTimedOut();
    }
    if (lineTimeWaited_)
        waitForLineTime(lineTime(frame.size()) - std::chrono::nanoseconds(sending.nsecsElapsed()));
    return PortResult::success();
}

void NotifyingPort::trace(const std::string& note) {
    traceNote(device_, QString::fromStdString(note));
}

// The driver's queue empties at line speed (51 bytes take about 53 ms at 9600 baud). Polled
// with short sleeps rather than a blocking drain, so that the wait stays bounded.
NotifyingPort::Step NotifyingPort::drain(const QDeadlineTimer& deadline) {
    for (;;) {
        const std::optional<qint64> queued = outputQueued();
        if (!queued || *queued <= 0)
            return Step::Done;
        if (deadline.hasExpired())
            return Step::TimedOut;
        QThread::msleep(kDrainPollMs);
    }
}

// A device that failed a send is no use to the next one: it is told once, and closed.
PortResult NotifyingPort::faulted(PortResult fault) {
    if (firstFailure())
        emit failed(QString::fromStdString(fault.detail()));
    close();
    return fault;
}

PortResult NotifyingPort::failure(const QString& reason, const QString& advice) const {
    std::string detail =
        outsideText(device_.toStdString()) + ": " + outsideText(reason.toStdString());
    if (!advice.isEmpty())
        detail += "\n" + advice.toStdString();
    return PortResult::failure(detail);
}

PortResult NotifyingPort::sendTimedOut() const {
    return failure(QStringLiteral("the frame was not sent within %1 ms").arg(sendBoundMs()));
}

} // namespace orvex
