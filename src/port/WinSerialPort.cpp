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

namespace orvex {

namespace {

// A read waits this long for a first byte; it is also the longest a send waits for its turn.
constexpr DWORD kReadWaitMs = 20;
constexpr DWORD kReadChunk = 512;
static_assert(kBaudRate == CBR_9600);
static_assert(winport::error::kFileNotFound == ERROR_FILE_NOT_FOUND &&
              winport::error::kAccessDenied == ERROR_ACCESS_DENIED &&
              winport::error::kSharingViolation == ERROR_SHARING_VIOLATION &&
              winport::error::kBadCommand == ERROR_BAD_COMMAND &&
              winport::error::kOperationAborted == ERROR_OPERATION_ABORTED &&
              winport::error::kDeviceRemoved == ERROR_DEVICE_REMOVED);

HANDLE handleOf(void* h) {
    return static_cast<HANDLE>(h);
}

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

// A read that ends with nothing may be a line that has hung up: a pseudo-terminal whose other
// side has closed answers every read so under wine, and only its status then fails.
bool readSome(HANDLE h, std::uint8_t* into, DWORD& got, DWORD& error) {
    DWORD errors = 0;
    COMSTAT status{};
    if (::ReadFile(h, into, kReadChunk, &got, nullptr) &&
        (got > 0 || ::ClearCommError(h, &errors, &status)))
        return true;
    error = ::GetLastError();
    return false;
}

void purge(HANDLE h, DWORD what) {
    ::PurgeComm(h, what);
}

} // namespace

std::unique_ptr<NotifyingPort> makeSerialPort(NotifyingPort::DeviceForPort devices,
                                              QObject* parent) {
    return std::make_unique<WinSerialPort>(std::move(devices), parent);
}

// Holds the handle for a send: waits for a read in progress to end, and keeps the reader out.
class WinSerialPort::SendTurn {
  public:
    explicit SendTurn(WinSerialPort& port) : port_(port) {
        std::unique_lock lock(port_.turnMutex_);
        port_.sending_ = true;
        port_.turnChanged_.wait(lock, [this] { return !port_.reading_; });
    }
    ~SendTurn() {
        {
            const std::lock_guard lock(port_.turnMutex_);
            port_.sending_ = false;
        }
        port_.turnChanged_.notify_all();
    }
    SendTurn(const SendTurn&) = delete;
    SendTurn& operator=(const SendTurn&) = delete;

  private:
    WinSerialPort& port_;
};

WinSerialPort::WinSerialPort(DeviceForPort deviceForPort, QObject* parent)
    : NotifyingPort(std::move(deviceForPort), parent) {}

WinSerialPort::~WinSerialPort() {
    close();
}

bool WinSerialPort::isOpen() const {
    return handle_ != nullptr;
}

PortResult WinSerialPort::open(int port) {
    close();
    const std::wstring path = winport::devicePath(deviceToOpen(nameDevice(port))).toStdWString();
    const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return openFailure(::GetLastError());
    if (!configure(h, DWORD(sendBoundMs()))) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(h);
        return failure(systemMessage(error));
    }
    // What the device sent, or the driver held, before this program opened it is stale.
    purge(h, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    handle_ = h;
    armFailed();
    stopping_ = false;
    {
        const std::lock_guard lock(receivedMutex_);
        received_.clear();
    }
    reader_ = std::thread(&WinSerialPort::readLoop, this);
    return PortResult::success();
}

PortResult WinSerialPort::send(const Bytes& frame) {
    const SendTurn turn(*this);
    return NotifyingPort::send(frame);
}

NotifyingPort::Step WinSerialPort::handOver(const Bytes& frame, const QDeadlineTimer&) {
    // The send bound is the handle's write timeout, set at open().
    const auto size = static_cast<DWORD>(frame.size());
    DWORD written = 0;
    if (!::WriteFile(handleOf(handle_), frame.data(), size, &written, nullptr))
        return faultWith(::GetLastError());
    return written == size ? Step::Done : Step::TimedOut;
}

std::optional<qint64> WinSerialPort::outputQueued() {
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(handleOf(handle_), &errors, &status))
        return std::nullopt;
    return qint64(status.cbOutQue);
}

// The driver's queue is empty by now, so this returns at once where the driver counts it
// rightly, and waits for the line where it does not. (Under wine it discards what is still
// queued, which is why the queue is emptied first.)
NotifyingPort::Step WinSerialPort::flushOutput() {
    if (!::FlushFileBuffers(handleOf(handle_)))
        return faultWith(::GetLastError());
    return Step::Done;
}

void WinSerialPort::purgeOutput() {
    purge(handleOf(handle_), PURGE_TXABORT | PURGE_TXCLEAR);
}

NotifyingPort::Step WinSerialPort::faultWith(unsigned long error) {
    sendError_ = error;
    return Step::Fault;
}

PortResult WinSerialPort::sendFault() const {
    return transferFailure(sendError_);
}

Bytes WinSerialPort::readAll() {
    Bytes data;
    {
        const std::lock_guard lock(receivedMutex_);
        data.swap(received_);
    }
    traceBytes("rx", openedDevice(), reinterpret_cast<const char*>(data.data()),
               qint64(data.size()));
    return data;
}

void WinSerialPort::close() {
    if (!isOpen())
        return;
    {
        const std::lock_guard lock(turnMutex_);
        stopping_ = true;
    }
    turnChanged_.notify_all();
    if (reader_.joinable())
        reader_.join(); // a read in progress ends within kReadWaitMs
    ::CloseHandle(handleOf(handle_));
    handle_ = nullptr;
    const std::lock_guard lock(receivedMutex_);
    received_.clear();
}

void WinSerialPort::readLoop() {
    std::uint8_t chunk[kReadChunk];
    for (;;) {
        {
            std::unique_lock lock(turnMutex_);
            turnChanged_.wait(lock, [this] { return stopping_ || !sending_; });
            if (stopping_)
                return;
            reading_ = true;
        }
        DWORD got = 0;
        DWORD error = ERROR_SUCCESS;
        const bool ok = readSome(handleOf(handle_), chunk, got, error);
        {
            const std::lock_guard lock(turnMutex_);
            reading_ = false;
        }
        turnChanged_.notify_all();
        if (!ok) {
            if (!stopping_)
                QMetaObject::invokeMethod(
                    this, [this, error] { deliverFailure(error); }, Qt::QueuedConnection);
            return;
        }
        if (got == 0)
            continue;
        const std::lock_guard lock(receivedMutex_);
        received_.insert(received_.end(), chunk, chunk + got);
        if (!arrivalQueued_) {
            arrivalQueued_ = true;
            QMetaObject::invokeMethod(this, &WinSerialPort::deliverArrival, Qt::QueuedConnection);
        }
    }
}

// Bytes that readAll() took meanwhile need no notification.
void WinSerialPort::deliverArrival() {
    bool waiting = false;
    {
        const std::lock_guard lock(receivedMutex_);
        arrivalQueued_ = false;
        waiting = !received_.empty();
    }
    if (waiting && isOpen())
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
