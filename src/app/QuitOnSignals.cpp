/*
 * Turns SIGTERM, SIGINT and SIGHUP into a quit of the event loop: the handler writes a byte to a
 * pipe, whose read end wakes a notifier that calls quit().
 */
#include "QuitOnSignals.h"

#include <QCoreApplication>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace orvex {

#ifdef Q_OS_UNIX
namespace {

int gSignalPipe[2] = {-1, -1};

// Only a write is safe here; the event loop reads the byte and quits.
extern "C" void onTerminationSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &c, 1);
}

} // namespace

void quitOnTerminationSignals(QCoreApplication& app) {
    if (gSignalPipe[0] >= 0 || ::pipe(gSignalPipe) != 0)
        return;
    // Non-blocking, so a full pipe cannot stall the handler and the drain loop below ends once the
    // pipe is empty.
    for (int fd : gSignalPipe) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char buf[16];
        while (::read(gSignalPipe[0], buf, sizeof buf) > 0) {
        }
        app.quit();
    });
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    ::sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    // Installed last, when the pipe the handler writes to already exists.
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}
#else
void quitOnTerminationSignals(QCoreApplication&) {}
#endif

} // namespace orvex
