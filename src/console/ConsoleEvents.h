#pragma once

namespace orvex {

// The Windows console's requests to end a program (the CTRL_*_EVENT values), told by the POSIX
// signal the same request sends there, so that orvexctl ends with the same status on both.
namespace console {

constexpr unsigned long kCtrlC = 0;
constexpr unsigned long kCtrlBreak = 1;
constexpr unsigned long kClose = 2;
constexpr unsigned long kLogoff = 5;
constexpr unsigned long kShutdown = 6;

// POSIX's numbers, which Windows' C library lacks in part.
constexpr int kSigHup = 1;
constexpr int kSigInt = 2;
constexpr int kSigTerm = 15;

// Ctrl+C and Ctrl+Break are the keyboard's interrupt (SIGINT); a closed console or a logoff is
// a hang-up (SIGHUP); a shutdown is the system's SIGTERM. 0 for an event that asks nothing.
[[nodiscard]] int signalForEvent(unsigned long event);

// Windows ends the process once the handler of these returns, so it must wait for the loop.
[[nodiscard]] bool endsProcessOnReturn(unsigned long event);

} // namespace console

// What strsignal() says on Linux for the signals told, e.g. 2 -> "Interrupt".
[[nodiscard]] const char* describeSignal(int sig);

} // namespace orvex
