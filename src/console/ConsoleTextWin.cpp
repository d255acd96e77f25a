#include "ConsoleText.h"

#include <windows.h>

namespace orvex {

// Only a console has a code page; output to a pipe or file is bytes, UTF-8 already.
void writeConsoleTextAsUtf8() {
    ::SetConsoleOutputCP(CP_UTF8);
}

} // namespace orvex
