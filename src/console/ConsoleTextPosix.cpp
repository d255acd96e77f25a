#include "ConsoleText.h"

#include <unistd.h>

namespace orvex {

// A terminal takes the locale's encoding, which the programs do not change.
void writeConsoleTextAsUtf8() {}

bool standardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

} // namespace orvex
