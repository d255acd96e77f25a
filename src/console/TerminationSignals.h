#pragma once

#include <cstdint>

namespace orvex {

// Requests from outside to end the program (a kill, Ctrl+C, a logout), turned into something a
// loop waits on with the rest of its input: a signal handler may do next to nothing itself, so
// the loop does the leaving and its cleaning up.
class TerminationSignals {
  public:
    virtual ~TerminationSignals() = default;

    // What the loop waits on to become ready: a file descriptor on POSIX, an event handle on
    // Windows.
    [[nodiscard]] virtual std::intptr_t waitHandle() const = 0;

    // Takes the requests that have come, so that the wait does not wake again for them, and
    // tells the last one: its signal number on POSIX, 0 when none had come.
    virtual int clear() = 0;
};

// Starts catching SIGTERM, SIGINT and SIGHUP for the whole process; on Windows the console's
// Ctrl+C, Ctrl+Break, close, logoff and shutdown, told as those signals (ConsoleEvents.h). The
// handlers are the process's, so there is one watch for it: later calls give the first.
// nullptr, with errno set, when it cannot be made.
[[nodiscard]] TerminationSignals* watchTerminationSignals();

// How the system names a signal clear() told, e.g. 2 -> "Interrupt".
[[nodiscard]] const char* signalName(int sig);

} // namespace orvex
