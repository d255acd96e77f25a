#include "ConsoleText.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace orvex {

// A terminal takes the locale's encoding, which the programs do not change.
void writeConsoleTextAsUtf8() {}

bool standardOutputWasClosed() {
    if (::fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF)
        return false;
    const int null = ::open("/dev/null", O_WRONLY);
    if (null != -1 && null != STDOUT_FILENO) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    return true;
}

void failWritesToAClosedPipe() {
    ::signal(SIGPIPE, SIG_IGN);
}

bool standardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

} // namespace orvex
