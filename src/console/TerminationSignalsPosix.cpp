// The POSIX adapter of TerminationSignals: the handler writes a byte to a pipe, and the loop
// waits for its read end to become readable.

#include "TerminationSignals.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace orvex {
namespace {

int gWriteEnd = -1;

// Only a write is safe here. errno is put back because the interrupted code may be about to
// look at it (a poll's EINTR); a full pipe already holds a request, so a lost byte is no loss.
extern "C" void onTerminationSignal(int sig) {
    const int saved = errno;
    const auto c = static_cast<char>(sig); // every signal caught here fits in a byte
    [[maybe_unused]] const ssize_t n = ::write(gWriteEnd, &c, 1);
    errno = saved;
}

// Non-blocking both ways, so that neither the handler nor clear() can hang; not inherited by
// programs started from here.
bool prepare(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) >= 0 &&
           ::fcntl(fd, F_SETFD, FD_CLOEXEC) >= 0;
}

class SignalPipe final : public TerminationSignals {
  public:
    explicit SignalPipe(int readEnd) : readEnd_(readEnd) {}

    std::intptr_t waitHandle() const override { return readEnd_; }

    int clear() override {
        int last = 0;
        char buf[16];
        for (ssize_t n; (n = ::read(readEnd_, buf, sizeof buf)) > 0;)
            last = static_cast<unsigned char>(buf[n - 1]);
        return last;
    }

  private:
    int readEnd_;
};

} // namespace

TerminationSignals* watchTerminationSignals() {
    // Never closed: a signal may come at any moment of the process.
    static std::optional<SignalPipe> watch;
    if (watch)
        return &*watch;
    int fds[2];
    if (::pipe(fds) != 0)
        return nullptr;
    if (!prepare(fds[0]) || !prepare(fds[1])) {
        const int saved = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        errno = saved;
        return nullptr;
    }
    gWriteEnd = fds[1];
    watch.emplace(fds[0]);
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    ::sigemptyset(&sa.sa_mask);
    // Other calls carry on after the handler; a wait still returns, as the pipe is readable.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
    return &*watch;
}

const char* signalName(int sig) {
    return ::strsignal(sig);
}

} // namespace orvex
