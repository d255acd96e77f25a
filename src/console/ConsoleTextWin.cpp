#include "ConsoleText.h"

#include <windows.h>

namespace orvex {

// Only a console has a code page; output to a pipe or file is bytes, UTF-8 already.
void writeConsoleTextAsUtf8() {
    ::SetConsoleOutputCP(CP_UTF8);
}

bool standardOutputWasClosed() {
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    return out == nullptr || out == INVALID_HANDLE_VALUE;
}

void failWritesToAClosedPipe() {}

bool standardOutputIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

} // namespace orvex
