#pragma once

namespace orvex {

// Text a command-line program prints is UTF-8, as on Linux, so that its output is the same
// bytes everywhere; this makes a Windows console show it so (elsewhere it does nothing).
void writeConsoleTextAsUtf8();

// Whether the program was started with standard output closed (`>&-`). On POSIX the descriptor
// is then taken by /dev/null at once, so that no file the program opens later takes its number
// and receives what is printed; call it before anything is opened.
[[nodiscard]] bool standardOutputWasClosed();

// A write to a pipe whose reader has gone fails (EPIPE) instead of ending the program by
// SIGPIPE, so that the program says so, and leaves as from any failed write, its port's lock
// released. Windows has no such signal: the write fails there already.
void failWritesToAClosedPipe();

// Standard output is a terminal (a console on Windows), not a pipe or a file: a header line for
// people is then printed, and kept out of what a script reads.
[[nodiscard]] bool standardOutputIsTerminal();

} // namespace orvex
