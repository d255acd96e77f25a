/*
 * Translates console control events into signal numbers and names through plain lookups that keep
 * no state.
 */
#include "ConsoleEvents.h"

namespace orvex {

namespace console {

int signalForEvent(unsigned long event) {
    switch (event) {
    case kCtrlC:
    case kCtrlBreak:
        return kSigInt;
    case kClose:
    case kLogoff:
        return kSigHup;
    case kShutdown:
        return kSigTerm;
    default:
        return 0;
    }
}

bool endsProcessOnReturn(unsigned long event) {
    // These are the events signalForEvent maps to SIGHUP or SIGTERM; the two keyboard interrupts
    // give false.
    return event == kClose || event == kLogoff || event == kShutdown;
}

} // namespace console

const char* describeSignal(int sig) {
    switch (sig) {
    case console::kSigHup:
        return "Hangup";
    case console::kSigInt:
        return "Interrupt";
    case console::kSigTerm:
        return "Terminated";
    default:
        // Also the answer for 0, which signalForEvent returns for an event it does not know.
        return "Unknown signal";
    }
}

} // namespace orvex
