#pragma once

namespace orvex {

// Text a command-line program prints is UTF-8, as on Linux, so that its output is the same
// bytes everywhere; this makes a Windows console show it so (elsewhere it does nothing).
void writeConsoleTextAsUtf8();

// Standard output is a terminal (a console on Windows), not a pipe or a file: a header line for
// people is then printed, and kept out of what a script reads.
[[nodiscard]] bool standardOutputIsTerminal();

} // namespace orvex
