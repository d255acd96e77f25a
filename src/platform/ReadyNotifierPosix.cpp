/*
 * Runs a callback when a file descriptor turns readable, through a QSocketNotifier that the caller
 * owns; deleting it ends the calls.
 */
#include "ReadyNotifier.h"

#include <QSocketNotifier>

namespace orvex {

std::unique_ptr<QObject> notifyWhenReady(std::intptr_t waitHandle, std::function<void()> ready) {
    auto notifier = std::make_unique<QSocketNotifier>(qintptr(waitHandle), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                     [ready = std::move(ready)] { ready(); });
    return notifier;
}

} // namespace orvex
