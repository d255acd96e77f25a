#include "ConsoleText.h"

namespace orvex {

// A terminal takes the locale's encoding, which the programs do not change.
void writeConsoleTextAsUtf8() {}

} // namespace orvex
