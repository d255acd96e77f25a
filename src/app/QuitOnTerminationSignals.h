#pragma once

class QCoreApplication;

namespace orvex {

// Ends the event loop on SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C), so that the
// program leaves as it does when its window is closed: the serial port is closed and its lock
// file in the system lock folder removed. Elsewhere than on POSIX systems it does nothing.
// The window's wait on TerminationSignals.h; orvexctl and the simulator wait in loops of their
// own.
void quitOnTerminationSignals(QCoreApplication& app);

} // namespace orvex
