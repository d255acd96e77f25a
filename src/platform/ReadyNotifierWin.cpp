/*
 * Runs a callback when a Windows event is signalled; the notifier is also the connection's
 * context, so deleting it ends the calls.
 */
#include "ReadyNotifier.h"

#include <QWinEventNotifier>

#include <windows.h>

namespace orvex {

std::unique_ptr<QObject> notifyWhenReady(std::intptr_t waitHandle, std::function<void()> ready) {
    auto notifier = std::make_unique<QWinEventNotifier>(reinterpret_cast<HANDLE>(waitHandle));
    QObject::connect(notifier.get(), &QWinEventNotifier::activated, notifier.get(),
                     [ready = std::move(ready)] { ready(); });
    return notifier;
}

} // namespace orvex
