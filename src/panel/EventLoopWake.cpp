/*
 * Wakes the calling thread's event dispatcher, or does nothing if there is none.
 */
#include "EventLoopWake.h"

#include <QAbstractEventDispatcher>

namespace orvex::panel {

void wakeTheWait() {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

} // namespace orvex::panel
