#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace orvex {

// Calls `ready` from the event loop each time `waitHandle` becomes ready, for as long as the
// returned object lives: a readable file descriptor on POSIX, a signalled event on Windows.
// orvexctl waits so on its termination signals (TerminationSignals.h), whose handle is either.
[[nodiscard]] std::unique_ptr<QObject> notifyWhenReady(std::intptr_t waitHandle,
                                                       std::function<void()> ready);

} // namespace orvex
