// The port over a driver, with a stand-in for drivers that misbehave as real ones may: a read
// that never returns, a write that ignores its timeout, an open that never returns, a device
// that vanishes in the middle of a transfer. Like a synchronous handle, the stand-in takes one
// call at a time, so a purge or write from another thread would wait for a read in flight.
// Every operation must end within its bound, only the I/O thread may call the driver, and an
// idle port must not call it at all.
#include "DriverPort.h"
#include "Frames.h"
#include "WinPortFacts.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace orvex;
using namespace std::chrono_literals;

namespace {

constexpr int kSendBoundMs = 300;
constexpr auto kListen = 300ms;
// What a busy machine, or wine, may add to a bound.
constexpr qint64 kSlackMs = 250;

// What the stand-in driver does, and what it saw; shared by the test and the I/O threads.
struct Bench {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false; // stuck calls return
    bool openHangs = false;
    bool readHangs = false;
    bool writeHangs = false;
    bool vanishOnWrite = false; // the device sends the reply, then is gone
    bool vanished = false;
    Bytes reply{0x01, 0x02, 0x03};
    Bytes incoming; // what the device sent and no read took yet
    int calls = 0;
    int readsStarted = 0;
    int failedReads = 0;
    int inputPurges = 0;
    int cancels = 0;
    int drivers = 0;      // opened and not closed
    int foreignCalls = 0; // calls from a thread other than the driver's own
    std::thread::id testThread = std::this_thread::get_id();

    // One call at a time, as on a synchronous handle.
    std::mutex handle;

    void release() {
        {
            const std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
    void hangUntilReleased(std::unique_lock<std::mutex>& lock) {
        changed.wait(lock, [this] { return released; });
    }
    template <typename F> auto with(F f) {
        const std::lock_guard lock(mutex);
        return f();
    }
};

class FakeDriver : public SerialDriver {
  public:
    explicit FakeDriver(std::shared_ptr<Bench> bench) : b_(std::move(bench)) {}

    DriverCall read(std::uint8_t* into, std::size_t size, std::size_t& got) override {
        const std::lock_guard busy(b_->handle);
        std::unique_lock lock(b_->mutex);
        note();
        ++b_->readsStarted;
        b_->changed.notify_all();
        if (b_->readHangs) {
            b_->hangUntilReleased(lock);
            return DriverCall::done();
        }
        if (!b_->incoming.empty()) {
            got = std::min(size, b_->incoming.size());
            std::copy_n(b_->incoming.begin(), got, into);
            b_->incoming.erase(b_->incoming.begin(), b_->incoming.begin() + long(got));
            return DriverCall::done();
        }
        if (b_->vanished) {
            ++b_->failedReads;
            b_->changed.notify_all();
            return DriverCall::failed(winport::error::kDeviceRemoved);
        }
        lock.unlock();
        std::this_thread::sleep_for(20ms); // the read timeout
        return DriverCall::done();
    }

    DriverCall write(const std::uint8_t*, std::size_t size, std::size_t& written) override {
        const std::lock_guard busy(b_->handle);
        std::unique_lock lock(b_->mutex);
        note();
        if (b_->writeHangs)
            b_->hangUntilReleased(lock);
        if (b_->vanished)
            return DriverCall::failed(winport::error::kDeviceRemoved);
        b_->incoming.insert(b_->incoming.end(), b_->reply.begin(), b_->reply.end());
        b_->vanished = b_->vanishOnWrite;
        written = size;
        return DriverCall::done();
    }

    DriverCall status(DriverStatus& status) override {
        const std::lock_guard busy(b_->handle);
        const std::lock_guard lock(b_->mutex);
        note();
        status.outputQueued = 0;
        if (b_->vanished && b_->incoming.empty())
            return DriverCall::failed(winport::error::kDeviceRemoved);
        return DriverCall::done();
    }

    void purge(bool input, bool) override {
        const std::lock_guard busy(b_->handle);
        const std::lock_guard lock(b_->mutex);
        note();
        if (!input)
            return;
        b_->incoming.clear();
        ++b_->inputPurges;
    }

    // As under wine: asked, but a stuck call goes on.
    void cancel() override {
        b_->with([this] { return ++b_->cancels; });
    }

    void close() override {
        const std::lock_guard lock(b_->mutex);
        note();
        --b_->drivers;
        b_->changed.notify_all();
    }

  private:
    // Guarded by the bench's mutex.
    void note() {
        ++b_->calls;
        if (std::this_thread::get_id() != owner_)
            ++b_->foreignCalls;
    }

    std::shared_ptr<Bench> b_;
    std::thread::id owner_ = std::this_thread::get_id(); // the thread that opened it
};

DriverPort::OpenDriver fakeDrivers(std::shared_ptr<Bench> bench) {
    return [bench](const QString&, int, unsigned long&) -> std::unique_ptr<SerialDriver> {
        std::unique_lock lock(bench->mutex);
        if (bench->openHangs)
            bench->hangUntilReleased(lock);
        ++bench->drivers;
        return std::make_unique<FakeDriver>(bench);
    };
}

class FakePort : public DriverPort {
  public:
    explicit FakePort(const std::shared_ptr<Bench>& bench)
        : DriverPort([](int) { return QStringLiteral("COM9"); }, fakeDrivers(bench)) {}

  protected:
    PortResult openFailure(unsigned long error) const override {
        return failure(QStringLiteral("open error %1").arg(error));
    }
    PortResult transferFailure(unsigned long error) const override {
        return failure(QStringLiteral("error %1").arg(error));
    }
    int sendBoundMs() const override { return kSendBoundMs; }
    std::chrono::milliseconds listenAfterSend() const override { return kListen; }
};

// Waits without running the event loop, so that what the I/O thread posts stays queued.
bool waitFor(Bench& bench, const std::function<bool()>& seen) {
    std::unique_lock lock(bench.mutex);
    return bench.changed.wait_for(lock, 2s, seen);
}

// What the port has received, once it is `size` bytes or 2 s have passed.
Bytes received(NotifyingPort& port, std::size_t size) {
    Bytes got;
    QElapsedTimer waiting;
    waiting.start();
    while (got.size() < size && waiting.elapsed() < 2000) {
        QTest::qWait(10);
        const Bytes more = port.readAll();
        got.insert(got.end(), more.begin(), more.end());
    }
    return got;
}

} // namespace

class TestDriverPort : public QObject {
    Q_OBJECT
  private slots:
    void init() { bench_ = std::make_shared<Bench>(); }
    void cleanup();
    void aStuckDriverFailsTheSendWithinItsBound_data();
    void aStuckDriverFailsTheSendWithinItsBound();
    void closingWhileAReadNeverReturnsIsBounded();
    void anOpenThatNeverReturnsFailsWithinItsBound();
    void anIdlePortCallsNoDriver();
    void aDeviceThatVanishesMidTransferIsToldOnce();
    void aClosedLinesLateNewsLeavesTheNextLineAlone();

  private:
    std::shared_ptr<Bench> bench_;
};

// Stuck calls return, and each I/O thread lets its device go; none called from elsewhere.
void TestDriverPort::cleanup() {
    bench_->release();
    QVERIFY(waitFor(*bench_, [this] { return bench_->drivers == 0; }));
    QCOMPARE(bench_->foreignCalls, 0);
}

void TestDriverPort::aStuckDriverFailsTheSendWithinItsBound_data() {
    QTest::addColumn<bool>("readHangs");
    QTest::addColumn<bool>("writeHangs");
    QTest::addColumn<int>("boundMs"); // the send's waits, and closing the port after its fault
    QTest::newRow("a read that never returns")
        << true << false << DriverPort::kTurnBoundMs + 2 * DriverPort::kTurnBoundMs;
    QTest::newRow("a write that ignores its timeout")
        << false << true << kSendBoundMs + DriverPort::kTurnBoundMs;
}

// The send says the driver did not return, failed() tells it once, and the port is closed.
void TestDriverPort::aStuckDriverFailsTheSendWithinItsBound() {
    QFETCH(bool, readHangs);
    QFETCH(bool, writeHangs);
    QFETCH(int, boundMs);
    FakePort port(bench_);
    QSignalSpy failures(&port, &NotifyingPort::failed);
    QVERIFY(port.open(1).ok());
    if (readHangs) {
        bench_->with([this] { return bench_->readHangs = true; });
        QVERIFY(port.send(BuildReadRequest()).ok()); // then the I/O thread reads, and sticks
        QVERIFY(waitFor(*bench_, [this] { return bench_->readsStarted > 0; }));
    }
    bench_->with([&] { return bench_->writeHangs = writeHangs; });
    QElapsedTimer sending;
    sending.start();
    const PortResult sent = port.send(BuildReadRequest());
    const qint64 took = sending.elapsed();
    QVERIFY2(took < boundMs + kSlackMs, qPrintable(QString::number(took)));
    QVERIFY(!sent.ok());
    QVERIFY2(QString::fromStdString(sent.detail())
                 .startsWith(QStringLiteral("COM9: the driver did not return")),
             sent.detail().c_str());
    QVERIFY(!port.isOpen());
    QCOMPARE(failures.count(), 1);
    QCOMPARE(bench_->with([this] { return bench_->cancels; }), 1);
}

// As when the program ends with its port open.
void TestDriverPort::closingWhileAReadNeverReturnsIsBounded() {
    auto port = std::make_unique<FakePort>(bench_);
    QVERIFY(port->open(1).ok());
    bench_->with([this] { return bench_->readHangs = true; });
    QVERIFY(port->send(BuildReadRequest()).ok());
    QVERIFY(waitFor(*bench_, [this] { return bench_->readsStarted > 0; }));
    QElapsedTimer closing;
    closing.start();
    port.reset();
    QVERIFY2(closing.elapsed() < 2 * DriverPort::kTurnBoundMs + kSlackMs,
             qPrintable(QString::number(closing.elapsed())));
}

void TestDriverPort::anOpenThatNeverReturnsFailsWithinItsBound() {
    bench_->openHangs = true;
    FakePort port(bench_);
    QElapsedTimer opening;
    opening.start();
    const PortResult opened = port.open(1);
    QVERIFY2(opening.elapsed() < DriverPort::kOpenBoundMs + kSlackMs,
             qPrintable(QString::number(opening.elapsed())));
    QCOMPARE(QString::fromStdString(opened.detail()),
             QStringLiteral("COM9: the device did not open within 1000 ms"));
    QVERIFY(!port.isOpen());
}

// Nothing is read from opening to the first send, nor once the link has stopped waiting for a
// reply; what came meanwhile is thrown away, and the reply to the frame is read.
void TestDriverPort::anIdlePortCallsNoDriver() {
    FakePort port(bench_);
    QSignalSpy arrivals(&port, &NotifyingPort::dataReceived);
    QVERIFY(port.open(1).ok());
    QTest::qWait(300);
    QCOMPARE(bench_->with([this] { return bench_->calls; }), 0);

    bench_->with([this] { return bench_->incoming = {0x55, 0x55}; }); // not asked for
    QVERIFY(port.send(BuildReadRequest()).ok());
    QTRY_VERIFY(arrivals.count() > 0);
    QCOMPARE(port.readAll(), (Bytes{0x01, 0x02, 0x03}));
    QCOMPARE(bench_->with([this] { return bench_->inputPurges; }), 1);
    QVERIFY(port.send(BuildReadRequest()).ok()); // in the same wait: nothing to throw away
    QCOMPARE(received(port, 3), (Bytes{0x01, 0x02, 0x03}));
    QCOMPARE(bench_->with([this] { return bench_->inputPurges; }), 1);

    QTest::qWait(int(kListen.count()) + 100);
    const int calls = bench_->with([this] { return bench_->calls; });
    QTest::qWait(300);
    QCOMPARE(bench_->with([this] { return bench_->calls; }), calls);
    QVERIFY(port.isOpen());
}

// The bytes that came before are kept, the failure is told once, with the device's name, and
// the next send fails at the driver and closes the port.
void TestDriverPort::aDeviceThatVanishesMidTransferIsToldOnce() {
    bench_->vanishOnWrite = true;
    FakePort port(bench_);
    QSignalSpy arrivals(&port, &NotifyingPort::dataReceived);
    QSignalSpy failures(&port, &NotifyingPort::failed);
    QVERIFY(port.open(1).ok());
    QVERIFY(port.send(BuildReadRequest()).ok());
    QTRY_COMPARE(failures.count(), 1);
    QCOMPARE(failures.at(0).at(0).toString(), QStringLiteral("COM9: error 1617"));
    QCOMPARE(arrivals.count(), 1);
    QCOMPARE(port.readAll(), (Bytes{0x01, 0x02, 0x03}));
    QElapsedTimer sending;
    sending.start();
    QCOMPARE(QString::fromStdString(port.send(BuildReadRequest()).detail()),
             QStringLiteral("COM9: error 1617"));
    QVERIFY(sending.elapsed() < DriverPort::kTurnBoundMs + kSlackMs);
    QVERIFY(!port.isOpen());
    QCOMPARE(failures.count(), 1);
}

// A line that failed, closed and opened again in one handler: what the first posted reaches
// the port only after the second is open, and must not touch it.
void TestDriverPort::aClosedLinesLateNewsLeavesTheNextLineAlone() {
    bench_->vanishOnWrite = true;
    FakePort port(bench_);
    QSignalSpy arrivals(&port, &NotifyingPort::dataReceived);
    QSignalSpy failures(&port, &NotifyingPort::failed);
    QVERIFY(port.open(1).ok());
    QVERIFY(port.send(BuildReadRequest()).ok());
    QVERIFY(waitFor(*bench_, [this] { return bench_->failedReads > 0; }));
    port.close();
    bench_->with([this] {
        bench_->vanishOnWrite = false;
        return bench_->vanished = false;
    });
    QVERIFY(port.open(1).ok());
    QTest::qWait(200);
    QCOMPARE(failures.count(), 0);
    QCOMPARE(arrivals.count(), 0);
    QVERIFY(port.isOpen());
    QVERIFY(port.send(BuildReadRequest()).ok());
    QCOMPARE(received(port, 3), (Bytes{0x01, 0x02, 0x03}));
}

QTEST_GUILESS_MAIN(TestDriverPort)
#include "tst_driverport.moc"
