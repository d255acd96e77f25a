/*
 * Remembers a termination signal for a waiting loop, storing its number before the loop is woken
 * to look at it.
 */
#include "TerminationStops.h"

#include "EventLoopWake.h"
#include "ReadyNotifier.h"
#include "TerminationSignals.h"

namespace orvex::panel {

StopRequests::StopRequests() {
    TerminationSignals* watch = watchTerminationSignals();
    if (!watch)
        return;
    notifier_ = notifyWhenReady(watch->waitHandle(), [this, watch] {
        signal_ = watch->clear();
        wakeTheWait();
    });
}

} // namespace orvex::panel
