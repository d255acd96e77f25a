#pragma once

class QCoreApplication;

namespace orvex {

// Ends the event loop at once on SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C), asking
// nothing: the serial port is closed and its lock file in the system lock folder removed, as
// when the window is closed, and unsaved changes are kept for the next start. Elsewhere than on
// POSIX systems it does nothing. The window's wait on TerminationSignals.h; orvexctl and the
// simulator wait in loops of their own.
void quitOnTerminationSignals(QCoreApplication& app);

} // namespace orvex
