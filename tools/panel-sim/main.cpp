// The panel simulator: the protocol lives in PanelSim; this file only moves bytes between it
// and a pseudo-terminal or serial device, at the pace of a 9600-baud line.

#include "CommandLine.h"
#include "Hex.h"
#include "PanelSim.h"
#include "TerminationSignals.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/inotify.h>
#include <sys/ioctl.h>
#endif

namespace {

using namespace orvex;
using namespace orvex::sim;

class SystemError : public std::runtime_error {
  public:
    explicit SystemError(const std::string& what)
        : std::runtime_error(what + ": " + std::strerror(errno)) {}
};

class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// Raw bytes both ways; a real device also gets 9600 8N1 without flow control.
void makeRaw(int fd, const std::string& path, bool lineSettings) {
    termios t{};
    if (::tcgetattr(fd, &t) < 0)
        throw SystemError(path);
    ::cfmakeraw(&t);
    if (lineSettings) {
        ::cfsetispeed(&t, B9600);
        ::cfsetospeed(&t, B9600);
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
        t.c_cflag |= CS8 | CLOCAL | CREAD;
    }
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &t) < 0)
        throw SystemError(path);
}

struct Line {
    Fd io;
    // Held open so that the master never sees a hang-up (and EIO) while no client has the
    // pseudo-terminal open, for example between a client's close and its next open.
    Fd slave;
    std::string path;
};

Line openPty() {
    Line line;
    line.io = Fd(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK));
    if (!line.io.valid())
        throw SystemError("posix_openpt");
    if (::grantpt(line.io.get()) < 0 || ::unlockpt(line.io.get()) < 0)
        throw SystemError("grantpt/unlockpt");
    const char* name = ::ptsname(line.io.get());
    if (!name)
        throw SystemError("ptsname");
    line.path = name;
    line.slave = Fd(::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK));
    if (!line.slave.valid())
        throw SystemError(line.path);
    makeRaw(line.slave.get(), line.path, false);
    return line;
}

Line openDevice(const std::string& path) {
    Line line;
    line.path = path;
    line.io = Fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    if (!line.io.valid())
        throw SystemError(path);
    makeRaw(line.io.get(), path, true);
    ::tcflush(line.io.get(), TCIOFLUSH);
    return line;
}

std::string readLink(const std::string& path) {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
    return n < 0 ? std::string{} : std::string(buf.data(), static_cast<std::size_t>(n));
}

// A symlink to the device, replacing an old one and removed again on the way out, unless
// another simulator has taken it over meanwhile.
class Symlink {
  public:
    Symlink(std::string path, std::string target)
        : path_(std::move(path)), target_(std::move(target)) {
        struct stat st {};
        if (::lstat(path_.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                errno = EEXIST;
                throw SystemError(path_ + " (not a symlink, left alone)");
            }
            ::unlink(path_.c_str());
        }
        if (::symlink(target_.c_str(), path_.c_str()) < 0)
            throw SystemError(path_);
    }
    Symlink(const Symlink&) = delete;
    Symlink& operator=(const Symlink&) = delete;
    ~Symlink() {
        if (readLink(path_) == target_)
            ::unlink(path_.c_str());
    }

  private:
    std::string path_;
    std::string target_;
};

// Tells when a client closes the pseudo-terminal. Because the slave is held open, the
// kernel does not reset it then: a client that died without leaving exclusive mode would
// lock out the next one, and bytes it never read would greet the next one.
class CloseWatch {
  public:
    explicit CloseWatch(const std::string& path) {
#ifdef __linux__
        if (path.empty())
            return;
        fd_ = Fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        if (fd_.valid() && ::inotify_add_watch(fd_.get(), path.c_str(), IN_CLOSE) < 0)
            fd_ = Fd();
#else
        (void)path;
#endif
    }
    int fd() const {
        return fd_.get();
    }

    // True when at least one close has happened since the last call.
    bool drain() {
        bool closed = false;
#ifdef __linux__
        alignas(inotify_event) char buf[4096];
        ssize_t n;
        while ((n = ::read(fd_.get(), buf, sizeof buf)) > 0) {
            for (char* p = buf; p < buf + n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(p);
                closed = closed || (ev->mask & IN_CLOSE) != 0;
                p += sizeof(inotify_event) + ev->len;
            }
        }
#endif
        return closed;
    }

  private:
    Fd fd_;
};

// SIGINT, SIGTERM and SIGHUP make the poll loop end, so that the symlink is removed on the
// way out; a reader of stdout going away is no reason to die.
int watchSignals() {
    TerminationSignals* watch = watchTerminationSignals();
    if (!watch)
        throw SystemError("pipe");
    ::signal(SIGPIPE, SIG_IGN);
    return static_cast<int>(watch->waitHandle());
}

void printLine(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void logLine(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

timespec toTimespec(Clock::duration d) {
    const auto ns =
        std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
    return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

// What --chatter sends: a line of a GPS receiver, which is no frame of the panel's.
const Bytes kChatter = [] {
    const std::string text = "$GPRMC,042000.00,V*\n";
    return Bytes(text.begin(), text.end());
}();

class Simulator {
  public:
    Simulator(const Settings& settings, Line line)
        : line_(std::move(line)), sim_(settings.panel),
          watch_(line_.slave.valid() ? line_.path : std::string{}), chatter_(settings.chatter) {
        if (chatter_)
            nextChatter_ = Clock::now() + *chatter_;
    }

    void run(int signalFd) {
        for (;;) {
            pollfd fds[3] = {
                {line_.io.get(), pollEvents(), 0}, {signalFd, POLLIN, 0}, {watch_.fd(), POLLIN, 0}};
            const auto deadline = nextDeadline();
            const timespec wait = deadline ? toTimespec(*deadline - Clock::now()) : timespec{};
            if (::ppoll(fds, 3, deadline ? &wait : nullptr, nullptr) < 0) {
                if (errno == EINTR)
                    continue;
                throw SystemError("poll");
            }
            if (fds[1].revents)
                return;
            if (fds[2].revents && watch_.drain())
                onClientClosed();
            if (fds[0].revents & POLLOUT)
                writeBlocked_ = false;
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
                receive();
            const Time now = Clock::now();
            handle(sim_.expire(now), now);
            chatter(now);
            sendDue(now);
            if (leaving_ && pacer_.empty())
                return;
        }
    }

  private:
    short pollEvents() const { return static_cast<short>(POLLIN | (writeBlocked_ ? POLLOUT : 0)); }

    std::optional<Time> nextDeadline() const {
        std::optional<Time> d = sim_.silenceDeadline();
        if (chatter_)
            d = d ? std::min(*d, nextChatter_) : nextChatter_;
        if (const auto due = pacer_.nextDue(); due && !writeBlocked_)
            d = d ? std::min(*d, *due) : *due;
        return d;
    }

    void receive() {
        std::uint8_t buf[512];
        const ssize_t n = ::read(line_.io.get(), buf, sizeof buf);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            throw SystemError(line_.path);
        }
        const Time now = Clock::now();
        handle(sim_.feed(std::span(buf, static_cast<std::size_t>(n)), now), now);
    }

    void handle(const Output& out, Time now) {
        for (const Received& r : out.received)
            logLine("rx " + r.tag + " " + toHex(r.bytes, ' '));
        for (const Segment& s : out.replies) {
            const std::string gap =
                s.gap.count() ? "after " + std::to_string(s.gap.count()) + " ms " : "";
            logLine("tx " + gap + toHex(s.bytes, ' '));
            pacer_.queue(s, now);
        }
        for (const std::string& n : out.notices)
            printLine(n);
        if (out.hangUp) {
            logLine("hanging up");
            leaving_ = true;
        }
    }

    // Whether anyone listens or not, as a device that knows nothing of the panel's protocol;
    // while nobody reads, what it would say is lost rather than queued.
    void chatter(Time now) {
        if (!chatter_ || now < nextChatter_)
            return;
        if (!writeBlocked_)
            pacer_.queue({std::chrono::milliseconds{0}, kChatter}, now);
        while (nextChatter_ <= now)
            nextChatter_ += *chatter_;
    }

    void sendDue(Time now) {
        if (writeBlocked_)
            return;
        const Bytes due = pacer_.due(now);
        if (due.empty())
            return;
        const ssize_t n = ::write(line_.io.get(), due.data(), due.size());
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            throw SystemError(line_.path);
        if (n > 0)
            pacer_.consume(static_cast<std::size_t>(n));
        // A full output queue means nobody is reading; wait until there is room.
        writeBlocked_ = n < static_cast<ssize_t>(due.size());
    }

    void onClientClosed() {
        if (!line_.slave.valid())
            return;
#ifdef TIOCNXCL
        ::ioctl(line_.slave.get(), TIOCNXCL);
#endif
        ::tcflush(line_.slave.get(), TCIFLUSH);
        pacer_.clear();
        writeBlocked_ = false;
    }

    Line line_;
    PanelSim sim_;
    CloseWatch watch_;
    LinePacer pacer_;
    bool writeBlocked_ = false;
    bool leaving_ = false;
    std::optional<std::chrono::milliseconds> chatter_;
    Time nextChatter_{};
};

int run(const Settings& settings) {
    const int signalFd = watchSignals();
    Line line = settings.device ? openDevice(*settings.device) : openPty();
    std::optional<Symlink> link;
    if (settings.link)
        link.emplace(*settings.link, line.path);
    printLine(line.path);
    logLine("panel at address " + std::to_string(settings.panel.address) + " on " + line.path);
    Simulator(settings, std::move(line)).run(signalFd);
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = ParseCommandLine(args);
    if (const auto* e = std::get_if<CommandLineError>(&parsed)) {
        std::fprintf(stderr, "orvex-panel-sim: %s\n\n%s", e->message.c_str(), Usage().c_str());
        return 2;
    }
    const Settings& settings = std::get<Settings>(parsed);
    if (settings.help) {
        std::fputs(Usage().c_str(), stdout);
        return EXIT_SUCCESS;
    }
    if (settings.version) {
        std::puts("orvex-panel-sim " ORVEX_VERSION);
        return EXIT_SUCCESS;
    }
    try {
        return run(settings);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvex-panel-sim: %s\n", e.what());
        return EXIT_FAILURE;
    }
}
