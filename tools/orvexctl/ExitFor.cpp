/*
 * Turns the outcome of a session into a message on standard error and an exit status. The checks
 * run from the most specific cause to the least: success, a refusal with its own text, a signal,
 * and last the link's message.
 */
#include "ExitFor.h"

#include "Output.h"
#include "TerminationSignals.h"

#include <cstdio>

namespace orvex::ctl {

int exitFor(const panel::Outcome& o) {
    if (o.ok())
        return kOk;
    if (!o.refused.isEmpty())
        return fail(kBadFile, o.refused);
    if (o.signal != 0) {
        // The status follows the shell's custom, so SIGTERM (15) gives 143. It is returned further
        // down, after the warning about frames already sent.
        fail(128 + o.signal, QStringLiteral("stopped by signal %1 (%2); the port is closed")
                                 .arg(o.signal)
                                 .arg(QString::fromLocal8Bit(signalName(o.signal))));
        if (o.framesSent)
            std::fprintf(stderr, "The write's frames had already left: the panel may now hold "
                                 "part of the new configuration. Read it (orvexctl read), or "
                                 "write again.\n");
        return 128 + o.signal;
    }
    // The window's box says "Invalid Port Number."; here the detail names the port and why.
    const QString text = isPortFailure(o.message) ? QStringLiteral("the port cannot be opened")
                                                  : QString::fromUtf8(messageText(o.message));
    tell(QStringLiteral("orvexctl: ") + text + QLatin1Char('\n'));
    if (!o.detail.isEmpty())
        tell(o.detail + QLatin1Char('\n'));
    if (isPortFailure(o.message))
        return kNoPort;
    // A wrong address is the caller's mistake and counts as usage; whatever else remains counts as
    // no answer.
    return o.message == LinkMessage::InvalidAddress ? kUsage : kNoAnswer;
}

} // namespace orvex::ctl
