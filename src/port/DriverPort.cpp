#include "DriverPort.h"

#include "LinkController.h"
#include "LinkTrace.h"

#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace orvex {

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t kReadChunk = 512;
constexpr milliseconds kTurnBound(DriverPort::kTurnBoundMs);

// A reply comes within the link's timeout of its transfer, counted in one-second ticks.
static_assert(DriverPort::kListenAfterSendMs >
              1000 * std::max(LinkController::kUploadTimeoutTicks,
                              LinkController::kDownloadTimeoutTicks));

SteadyClock::time_point endOf(const QDeadlineTimer& deadline) {
    return SteadyClock::now() +
           std::max(deadline.remainingTimeAsDuration(), std::chrono::nanoseconds(0));
}

} // namespace

// One step for the I/O thread; what it found is read once it is Done.
struct DriverPort::Request {
    enum class State { Queued, Running, Done };
    using Work = std::function<DriverCall(SerialDriver&, std::int64_t& value)>;

    explicit Request(Work w) : work(std::move(w)) {}

    Work work;
    State state = State::Queued; // guarded by Line::mutex
    DriverCall call;
    std::int64_t value = 0;
};

// What the I/O thread shares with the port; it outlives the port while its driver is stuck.
struct DriverPort::Line {
    explicit Line(std::uint64_t n, DriverPort* to) : number(n), port(to) {}

    const std::uint64_t number; // tags what the line posts

    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by mutex:
    std::deque<std::shared_ptr<Request>> requests;
    std::unique_ptr<SerialDriver> driver; // set once open
    bool opening = true;
    unsigned long openError = 0;
    bool stopping = false;
    bool ended = false;   // the device is let go, or was never opened
    bool sending = false; // a send is under way: its steps go first, no read starts
    bool broken = false;  // a read failed: nothing more is read
    SteadyClock::time_point listenUntil{};

    std::mutex receivedMutex;
    Bytes received;             // guarded by receivedMutex
    bool arrivalQueued = false; // guarded by receivedMutex
    DriverPort* port;           // where to post; null once closed. Guarded by receivedMutex.

    std::atomic<unsigned> framing{0}, overrun{0}, parity{0}, breaks{0};

    void count(const DriverStatus& s) {
        framing += s.framing ? 1 : 0;
        overrun += s.overrun ? 1 : 0;
        parity += s.parity ? 1 : 0;
        breaks += s.breaks ? 1 : 0;
    }

    bool wantsRead() const { return !broken && !sending && SteadyClock::now() < listenUntil; }

    void main(const OpenDriver& open, const QString& device, int writeBoundMs) {
        unsigned long error = 0;
        std::unique_ptr<SerialDriver> opened = open(device, writeBoundMs, error);
        SerialDriver* d = opened.get();
        {
            const std::lock_guard lock(mutex);
            driver = std::move(opened);
            openError = error;
            opening = false;
        }
        changed.notify_all();
        if (d)
            serve(*d);
        {
            const std::lock_guard lock(mutex);
            ended = true;
        }
        changed.notify_all();
    }

    // Sleeps until a step comes or a read is wanted: no wake-up while the link is idle.
    void serve(SerialDriver& d) {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !requests.empty() || wantsRead(); });
            if (stopping)
                break;
            if (requests.empty()) {
                lock.unlock();
                readOnce(d);
                lock.lock();
                continue;
            }
            const std::shared_ptr<Request> r = requests.front();
            requests.pop_front();
            r->state = Request::State::Running;
            lock.unlock();
            r->call = r->work(d, r->value);
            lock.lock();
            r->state = Request::State::Done;
            changed.notify_all();
        }
        requests.clear();
        lock.unlock();
        d.close();
    }

    void readOnce(SerialDriver& d) {
        std::uint8_t chunk[kReadChunk];
        std::size_t got = 0;
        DriverCall call = d.read(chunk, kReadChunk, got);
        DriverStatus status;
        const DriverCall told = d.status(status);
        if (told.ok)
            count(status);
        // A read that ends with nothing on a line whose status fails has hung up: a
        // pseudo-terminal whose other side has closed answers so under wine.
        if (call.ok && !told.ok && got == 0)
            call = told;
        if (got > 0)
            take(chunk, got);
        if (call.ok)
            return;
        {
            const std::lock_guard lock(mutex);
            broken = true;
        }
        const std::lock_guard lock(receivedMutex);
        if (port)
            QMetaObject::invokeMethod(
                port, [to = port, n = number, e = call.error] { to->deliverFailure(n, e); },
                Qt::QueuedConnection);
    }

    void take(const std::uint8_t* chunk, std::size_t got) {
        const std::lock_guard lock(receivedMutex);
        received.insert(received.end(), chunk, chunk + got);
        if (arrivalQueued || !port)
            return;
        arrivalQueued = true;
        QMetaObject::invokeMethod(
            port, [to = port, n = number] { to->deliverArrival(n); }, Qt::QueuedConnection);
    }
};

DriverPort::DriverPort(DeviceForPort deviceForPort, OpenDriver openDriver, QObject* parent)
    : NotifyingPort(std::move(deviceForPort), parent), openDriver_(std::move(openDriver)) {}

DriverPort::~DriverPort() {
    close();
}

bool DriverPort::isOpen() const {
    return line_ != nullptr;
}

std::chrono::milliseconds DriverPort::listenAfterSend() const {
    return milliseconds(kListenAfterSendMs);
}

PortResult DriverPort::open(int port) {
    close();
    stuck_ = false;
    const QString device = nameDevice(port);
    auto line = std::make_shared<Line>(++lines_, this);
    // Detached: a thread whose driver never returns must not hold up the program's end.
    std::thread([line, open = openDriver_, device, bound = sendBoundMs()] {
        line->main(open, device, bound);
    }).detach();
    std::unique_lock lock(line->mutex);
    if (!line->changed.wait_for(lock, milliseconds(kOpenBoundMs), [&] { return !line->opening; })) {
        line->stopping = true; // the I/O thread lets the device go once it opens
        lock.unlock();
        const std::lock_guard posting(line->receivedMutex);
        line->port = nullptr;
        return failure(QStringLiteral("the device did not open within %1 ms").arg(kOpenBoundMs));
    }
    if (!line->driver) {
        const unsigned long error = line->openError;
        lock.unlock();
        const std::lock_guard posting(line->receivedMutex);
        line->port = nullptr;
        return openFailure(error);
    }
    lock.unlock();
    line_ = std::move(line);
    armFailed();
    return PortResult::success();
}

// The I/O thread reads from the end of a send until the link has stopped waiting for a reply.
PortResult DriverPort::send(const Bytes& frame) {
    const std::shared_ptr<Line> line = line_; // kept while a fault closes the port
    if (line) {
        const std::lock_guard lock(line->mutex);
        line->sending = true;
    }
    PortResult sent = NotifyingPort::send(frame);
    if (line) {
        {
            const std::lock_guard lock(line->mutex);
            line->sending = false;
            line->listenUntil = SteadyClock::now() + listenAfterSend();
        }
        line->changed.notify_all();
    }
    return sent;
}

// Posts a step and waits for it: at most takeBound for the I/O thread to take it (else it is
// withdrawn), and until the deadline for it to end (else the driver is still in it).
DriverPort::Ran DriverPort::run(const std::shared_ptr<Request>& r, milliseconds takeBound,
                                const QDeadlineTimer& deadline) {
    Line& line = *line_;
    const SteadyClock::time_point end = endOf(deadline);
    std::unique_lock lock(line.mutex);
    line.requests.push_back(r);
    line.changed.notify_all();
    const auto taken = [&] { return r->state != Request::State::Queued; };
    if (!line.changed.wait_until(lock, std::min(end, SteadyClock::now() + takeBound), taken)) {
        std::erase(line.requests, r);
        return Ran::NotTaken;
    }
    if (!line.changed.wait_until(lock, end, [&] { return r->state == Request::State::Done; }))
        return Ran::Late;
    return Ran::Done;
}

NotifyingPort::Step DriverPort::stuck(milliseconds waited) {
    stuck_ = true;
    fault_ = failure(QStringLiteral("the driver did not return within %1 ms").arg(waited.count()));
    return Step::Fault;
}

NotifyingPort::Step DriverPort::handOver(const Bytes& frame, const QDeadlineTimer& deadline) {
    bool fresh = false;
    {
        const std::lock_guard lock(line_->mutex);
        fresh = SteadyClock::now() >= line_->listenUntil;
    }
    // What came while nothing read is no reply to this frame.
    auto r = std::make_shared<Request>([frame, fresh](SerialDriver& d, std::int64_t& written) {
        if (fresh)
            d.purge(true, false);
        std::size_t n = 0;
        const DriverCall call = d.write(frame.data(), frame.size(), n);
        written = std::int64_t(n);
        return call;
    });
    const milliseconds bound(sendBoundMs());
    switch (run(r, kTurnBound, deadline)) {
    case Ran::NotTaken:
        return stuck(kTurnBound);
    case Ran::Late:
        return stuck(bound);
    case Ran::Done:
        break;
    }
    if (!r->call.ok) {
        fault_ = transferFailure(r->call.error);
        return Step::Fault;
    }
    return r->value == std::int64_t(frame.size()) ? Step::Done : Step::TimedOut;
}

std::optional<qint64> DriverPort::outputQueued() {
    auto r = std::make_shared<Request>([line = line_.get()](SerialDriver& d, std::int64_t& queued) {
        DriverStatus status;
        const DriverCall call = d.status(status);
        if (call.ok)
            line->count(status);
        queued = status.outputQueued;
        return call;
    });
    if (run(r, kTurnBound, QDeadlineTimer(kTurnBoundMs)) != Ran::Done) {
        stuck(kTurnBound);
        return std::nullopt;
    }
    return r->call.ok ? std::optional<qint64>(r->value) : std::nullopt;
}

// The drain and the line time are waited out, so there is nothing left to flush; a driver
// that stopped answering while the queue drained fails the send.
NotifyingPort::Step DriverPort::flushOutput() {
    return stuck_ ? Step::Fault : Step::Done;
}

void DriverPort::purgeOutput() {
    if (stuck_)
        return;
    auto r = std::make_shared<Request>([](SerialDriver& d, std::int64_t&) {
        d.purge(false, true);
        return DriverCall::done();
    });
    static_cast<void>(run(r, kTurnBound, QDeadlineTimer(kTurnBoundMs)));
}

PortResult DriverPort::sendFault() const {
    return fault_.value_or(failure(QStringLiteral("the send failed")));
}

LineErrors DriverPort::lineErrors() const {
    if (!line_)
        return {};
    return {line_->framing, line_->overrun, line_->parity, line_->breaks};
}

void DriverPort::clearLineErrors() {
    if (!line_)
        return;
    line_->framing = 0;
    line_->overrun = 0;
    line_->parity = 0;
    line_->breaks = 0;
}

Bytes DriverPort::readAll() {
    Bytes data;
    if (!line_)
        return data;
    {
        const std::lock_guard lock(line_->receivedMutex);
        data.swap(line_->received);
    }
    traceBytes("rx", openedDevice(), reinterpret_cast<const char*>(data.data()),
               qint64(data.size()));
    return data;
}

// A driver that keeps to its read timeout lets the I/O thread end at once; else the system is
// asked to cancel the call, and the device is left to the I/O thread.
void DriverPort::close() {
    if (!line_)
        return;
    const std::shared_ptr<Line> line = std::move(line_);
    {
        const std::lock_guard lock(line->receivedMutex);
        line->port = nullptr; // nothing more is posted to this port
        line->received.clear();
    }
    std::unique_lock lock(line->mutex);
    line->stopping = true;
    line->changed.notify_all();
    const auto ended = [&] { return line->ended; };
    if (!stuck_ && line->changed.wait_for(lock, kTurnBound, ended))
        return;
    if (line->driver)
        line->driver->cancel();
    line->changed.wait_for(lock, kTurnBound, ended);
}

bool DriverPort::isLine(std::uint64_t line) const {
    return line_ && line_->number == line;
}

// Bytes that readAll() took meanwhile need no notification.
void DriverPort::deliverArrival(std::uint64_t line) {
    if (!isLine(line))
        return;
    bool waiting = false;
    {
        const std::lock_guard lock(line_->receivedMutex);
        line_->arrivalQueued = false;
        waiting = !line_->received.empty();
    }
    if (waiting)
        emit dataReceived();
}

void DriverPort::deliverFailure(std::uint64_t line, unsigned long error) {
    if (!isLine(line) || !firstFailure())
        return;
    emit failed(QString::fromStdString(transferFailure(error).detail()));
}

} // namespace orvex
