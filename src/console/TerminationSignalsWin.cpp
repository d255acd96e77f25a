// The Windows adapter of TerminationSignals: the console's control handler, which runs on a
// thread of its own, records the request and sets an event that the loop waits on.

#include "ConsoleEvents.h"
#include "TerminationSignals.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <optional>

namespace orvex {
namespace {

// Windows gives a closing console 5 s before it ends the process; the loop needs far less to
// close the port and say what happened, and the process ends at once when it has.
constexpr DWORD kCloseGraceMs = 4500;

HANDLE gRequested = nullptr;
std::atomic<int> gLast{0};

BOOL WINAPI onConsoleEvent(DWORD event) {
    const int sig = console::signalForEvent(event);
    if (sig == 0)
        return FALSE;
    gLast.store(sig);
    ::SetEvent(gRequested);
    if (console::endsProcessOnReturn(event))
        ::Sleep(kCloseGraceMs);
    return TRUE; // handled: the default handler would end the process at once
}

class ConsoleWatch final : public TerminationSignals {
  public:
    std::intptr_t waitHandle() const override {
        return reinterpret_cast<std::intptr_t>(gRequested);
    }

    // Reset first: a request that comes in between sets the event again and is taken next time.
    int clear() override {
        ::ResetEvent(gRequested);
        return gLast.exchange(0);
    }
};

} // namespace

TerminationSignals* watchTerminationSignals() {
    static std::optional<ConsoleWatch> watch;
    if (watch)
        return &*watch;
    gRequested = ::CreateEventW(nullptr, TRUE, FALSE, nullptr); // manual reset: cleared by clear()
    if (!gRequested || !::SetConsoleCtrlHandler(onConsoleEvent, TRUE)) {
        if (gRequested)
            ::CloseHandle(gRequested);
        gRequested = nullptr;
        errno = EINVAL;
        return nullptr;
    }
    watch.emplace();
    return &*watch;
}

const char* signalName(int sig) {
    return describeSignal(sig);
}

} // namespace orvex
