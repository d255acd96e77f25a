#include "WinSerialPort.h"

#include "DeviceInfo.h"
#include "LineTime.h"
#include "LinkTrace.h"
#include "PortAdviceWin.h"
#include "PortPlatform.h"
#include "WinPortFacts.h"

#include <QDeadlineTimer>
#include <QMetaObject>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace orvex {

namespace {

// A read waits this long for a first byte.
constexpr DWORD kReadWaitMs = 20;
constexpr DWORD kReadChunk = 512;
static_assert(kBaudRate == CBR_9600);
static_assert(winport::error::kFileNotFound == ERROR_FILE_NOT_FOUND &&
              winport::error::kAccessDenied == ERROR_ACCESS_DENIED &&
              winport::error::kSharingViolation == ERROR_SHARING_VIOLATION &&
              winport::error::kBadCommand == ERROR_BAD_COMMAND &&
              winport::error::kOperationAborted == ERROR_OPERATION_ABORTED &&
              winport::error::kDeviceRemoved == ERROR_DEVICE_REMOVED);

// The system's own words for an error, e.g. "Access is denied (error 5)".
QString systemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = length ? QString::fromWCharArray(text, int(length)).trimmed() : QString();
    ::LocalFree(text);
    if (message.endsWith(QLatin1Char('.')))
        message.chop(1);
    if (message.isEmpty())
        message = QStringLiteral("error");
    return QStringLiteral("%1 (error %2)").arg(message).arg(error);
}

// The line's settings, and reads that return at once with what is waiting or wait up to
// kReadWaitMs for a first byte. DTR and RTS are raised, as opening a POSIX tty does.
bool configure(HANDLE h, DWORD writeBoundMs) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(h, &dcb))
        return false;
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    if (!::SetCommState(h, &dcb))
        return false;
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = kReadWaitMs;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = writeBoundMs;
    return ::SetCommTimeouts(h, &timeouts) != 0;
}

void purge(HANDLE h, DWORD what) {
    ::PurgeComm(h, what);
}

} // namespace

std::unique_ptr<NotifyingPort> makeSerialPort(NotifyingPort::DeviceForPort devices,
                                              QObject* parent) {
    return std::make_unique<WinSerialPort>(std::move(devices), parent);
}

struct WinSerialPort::Line {
    HANDLE handle = INVALID_HANDLE_VALUE;
    DCB original{}; // the port's settings before open(), put back when it is let go

    // A handle opened for synchronous I/O takes one call at a time, so a read and a send take
    // turns, and a waiting send goes first.
    std::mutex turnMutex;
    std::condition_variable turnChanged;
    bool stopping = false; // guarded by turnMutex
    bool reading = false;  // guarded by turnMutex
    bool sending = false;  // guarded by turnMutex

    std::mutex receivedMutex;
    Bytes received;             // guarded by receivedMutex
    bool arrivalQueued = false; // guarded by receivedMutex
    // Where notifications go; null once close() has let the line go. Guarded by receivedMutex.
    WinSerialPort* port = nullptr;

    std::atomic<unsigned> framing{0}, overrun{0}, parity{0}, breaks{0};
    // The second of close() and the reader's end to come lets the device go.
    std::atomic<bool> oneLeft{false};

    // ClearCommError's mask holds the errors since it was last read, and reading clears it.
    bool readStatus(COMSTAT& status) {
        DWORD errors = 0;
        if (!::ClearCommError(handle, &errors, &status))
            return false;
        framing += (errors & CE_FRAME) ? 1 : 0;
        overrun += (errors & (CE_OVERRUN | CE_RXOVER)) ? 1 : 0;
        parity += (errors & CE_RXPARITY) ? 1 : 0;
        breaks += (errors & CE_BREAK) ? 1 : 0;
        return true;
    }

    void letGoIfLast() {
        if (!oneLeft.exchange(true))
            return;
        ::SetCommState(handle, &original);
        ::CloseHandle(handle);
    }

    // A read that ends with nothing may be a line that has hung up: a pseudo-terminal whose
    // other side has closed answers every read so under wine, and only its status then fails.
    bool readSome(std::uint8_t* into, DWORD& got, DWORD& error) {
        COMSTAT status{};
        if (::ReadFile(handle, into, kReadChunk, &got, nullptr) && (readStatus(status) || got > 0))
            return true;
        error = ::GetLastError();
        return false;
    }

    void post(WinSerialPort* to, auto call) {
        QMetaObject::invokeMethod(to, std::move(call), Qt::QueuedConnection);
    }

    void readLoop() {
        std::uint8_t chunk[kReadChunk];
        for (;;) {
            {
                std::unique_lock lock(turnMutex);
                turnChanged.wait(lock, [this] { return stopping || !sending; });
                if (stopping)
                    return;
                reading = true;
            }
            DWORD got = 0;
            DWORD error = ERROR_SUCCESS;
            const bool ok = readSome(chunk, got, error);
            bool stopped = false;
            {
                const std::lock_guard lock(turnMutex);
                reading = false;
                stopped = stopping;
            }
            turnChanged.notify_all();
            const std::lock_guard lock(receivedMutex);
            if (!ok) {
                if (!stopped && port)
                    post(port, [to = port, error] { to->deliverFailure(error); });
                return;
            }
            if (got == 0)
                continue;
            received.insert(received.end(), chunk, chunk + got);
            if (!arrivalQueued && port) {
                arrivalQueued = true;
                post(port, [to = port] { to->deliverArrival(); });
            }
        }
    }

    static DWORD WINAPI readerMain(void* started) {
        const std::unique_ptr<std::shared_ptr<Line>> handed(
            static_cast<std::shared_ptr<Line>*>(started));
        const std::shared_ptr<Line> line = *handed;
        line->readLoop();
        line->letGoIfLast();
        return 0;
    }
};

// Holds the handle for a send: waits, within a bound, for a read in progress to end, and keeps
// the reader out.
class WinSerialPort::SendTurn {
  public:
    explicit SendTurn(WinSerialPort& port) : port_(port), line_(port.line_) {
        if (!line_)
            return;
        std::unique_lock lock(line_->turnMutex);
        line_->sending = true;
        port_.turnTaken_ = line_->turnChanged.wait_for(
            lock, std::chrono::milliseconds(kReaderBoundMs), [this] { return !line_->reading; });
    }
    ~SendTurn() {
        port_.turnTaken_ = false;
        if (!line_)
            return;
        {
            const std::lock_guard lock(line_->turnMutex);
            line_->sending = false;
        }
        line_->turnChanged.notify_all();
    }
    SendTurn(const SendTurn&) = delete;
    SendTurn& operator=(const SendTurn&) = delete;

  private:
    WinSerialPort& port_;
    std::shared_ptr<Line> line_; // kept while the send closes the port after a fault
};

WinSerialPort::WinSerialPort(DeviceForPort deviceForPort, QObject* parent)
    : NotifyingPort(std::move(deviceForPort), parent) {}

WinSerialPort::~WinSerialPort() {
    close();
}

bool WinSerialPort::isOpen() const {
    return line_ != nullptr;
}

PortResult WinSerialPort::open(int port) {
    close();
    const std::wstring path = winport::devicePath(deviceToOpen(nameDevice(port))).toStdWString();
    const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return openFailure(::GetLastError());
    auto line = std::make_shared<Line>();
    line->handle = h;
    line->original.DCBlength = sizeof line->original;
    if (!::GetCommState(h, &line->original) || !configure(h, DWORD(sendBoundMs()))) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(h);
        return failure(systemMessage(error));
    }
    // What the device sent, or the driver held, before this program opened it is stale.
    purge(h, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    line->port = this;
    auto* handed = new std::shared_ptr<Line>(line);
    const HANDLE reader = ::CreateThread(nullptr, 0, &Line::readerMain, handed, 0, nullptr);
    if (!reader) {
        const DWORD error = ::GetLastError();
        delete handed;
        line->oneLeft = true;
        line->letGoIfLast();
        return failure(systemMessage(error));
    }
    line_ = std::move(line);
    reader_ = reader;
    armFailed();
    return PortResult::success();
}

PortResult WinSerialPort::send(const Bytes& frame) {
    const SendTurn turn(*this);
    return NotifyingPort::send(frame);
}

NotifyingPort::Step WinSerialPort::handOver(const Bytes& frame, const QDeadlineTimer&) {
    // A reader that has not come back from its driver holds the handle.
    if (!turnTaken_)
        return faultWith(ERROR_TIMEOUT);
    // The send bound is the handle's write timeout, set at open().
    const auto size = static_cast<DWORD>(frame.size());
    DWORD written = 0;
    if (!::WriteFile(line_->handle, frame.data(), size, &written, nullptr))
        return faultWith(::GetLastError());
    return written == size ? Step::Done : Step::TimedOut;
}

std::optional<qint64> WinSerialPort::outputQueued() {
    COMSTAT status{};
    if (!line_->readStatus(status))
        return std::nullopt;
    return qint64(status.cbOutQue);
}

// The driver's queue is empty by now, so this returns at once where the driver counts it
// rightly, and waits for the line where it does not. (Under wine it discards what is still
// queued, which is why the queue is emptied first.)
NotifyingPort::Step WinSerialPort::flushOutput() {
    if (!::FlushFileBuffers(line_->handle))
        return faultWith(::GetLastError());
    return Step::Done;
}

void WinSerialPort::purgeOutput() {
    purge(line_->handle, PURGE_TXABORT | PURGE_TXCLEAR);
}

NotifyingPort::Step WinSerialPort::faultWith(unsigned long error) {
    sendError_ = error;
    return Step::Fault;
}

PortResult WinSerialPort::sendFault() const {
    return transferFailure(sendError_);
}

LineErrors WinSerialPort::lineErrors() const {
    if (!line_)
        return {};
    return {line_->framing, line_->overrun, line_->parity, line_->breaks};
}

void WinSerialPort::clearLineErrors() {
    if (!line_)
        return;
    line_->framing = 0;
    line_->overrun = 0;
    line_->parity = 0;
    line_->breaks = 0;
}

Bytes WinSerialPort::readAll() {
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

void WinSerialPort::close() {
    if (!line_)
        return;
    const std::shared_ptr<Line> line = std::move(line_);
    {
        const std::lock_guard lock(line->turnMutex);
        line->stopping = true;
    }
    line->turnChanged.notify_all();
    {
        const std::lock_guard lock(line->receivedMutex);
        line->port = nullptr; // nothing more is posted to this port
        line->received.clear();
    }
    const HANDLE reader = std::exchange(reader_, nullptr);
    // A read in progress ends within the read timeout where the driver keeps to it.
    if (::WaitForSingleObject(reader, kReaderBoundMs) == WAIT_TIMEOUT) {
        ::CancelSynchronousIo(reader);
        ::WaitForSingleObject(reader, kReaderBoundMs);
    }
    ::CloseHandle(reader);
    line->letGoIfLast();
}

// Bytes that readAll() took meanwhile need no notification.
void WinSerialPort::deliverArrival() {
    if (!line_)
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

void WinSerialPort::deliverFailure(unsigned long error) {
    if (!isOpen() || !firstFailure())
        return;
    emit failed(QString::fromStdString(transferFailure(error).detail()));
}

PortResult WinSerialPort::openFailure(unsigned long error) const {
    const QList<DeviceInfo> present = presentPorts();
    const QString& device = openedDevice();
    const bool listed = deviceInfo(device, present).present || deviceExists(device);
    const winport::Fault fault = winport::openFault(error, listed);
    return failure(systemMessage(DWORD(error)), winadvice::forOpen(fault, device, present));
}

PortResult WinSerialPort::transferFailure(unsigned long error) const {
    return failure(systemMessage(DWORD(error)),
                   winadvice::forTransfer(winport::transferFault(error), openedDevice()));
}

} // namespace orvex
