#include "WinSerialPort.h"

#include "DeviceInfo.h"
#include "LineTime.h"
#include "PortAdviceWin.h"
#include "PortPlatform.h"
#include "WinPortFacts.h"

#include <windows.h>

#include <utility>

namespace orvex {

namespace {

// A read waits this long for a first byte.
constexpr DWORD kReadWaitMs = 20;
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

DriverCall lastError() {
    return DriverCall::failed(::GetLastError());
}

// The Win32 calls on one COM port, all made by the thread that opened it but cancel().
class Win32Driver : public SerialDriver {
  public:
    static std::unique_ptr<SerialDriver> open(const QString& device, int writeBoundMs,
                                              unsigned long& error) {
        const std::wstring path = winport::devicePath(deviceToOpen(device)).toStdWString();
        const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            error = ::GetLastError();
            return nullptr;
        }
        DCB original{};
        original.DCBlength = sizeof original;
        if (!::GetCommState(h, &original) || !configure(h, DWORD(writeBoundMs))) {
            error = ::GetLastError();
            ::CloseHandle(h);
            return nullptr;
        }
        // What the device sent, or the driver held, before this program opened it is stale.
        ::PurgeComm(h, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
        return std::unique_ptr<SerialDriver>(new Win32Driver(h, original));
    }

    ~Win32Driver() override {
        if (thread_)
            ::CloseHandle(thread_);
    }

    DriverCall read(std::uint8_t* into, std::size_t size, std::size_t& got) override {
        DWORD n = 0;
        const BOOL ok = ::ReadFile(handle_, into, DWORD(size), &n, nullptr);
        got = n;
        return ok ? DriverCall::done() : lastError();
    }

    // The handle's write timeout is the send bound, set at opening.
    DriverCall write(const std::uint8_t* data, std::size_t size, std::size_t& written) override {
        DWORD n = 0;
        const BOOL ok = ::WriteFile(handle_, data, DWORD(size), &n, nullptr);
        written = n;
        return ok ? DriverCall::done() : lastError();
    }

    // ClearCommError's mask holds the errors since it was last read, and reading clears it.
    DriverCall status(DriverStatus& status) override {
        DWORD errors = 0;
        COMSTAT stat{};
        if (!::ClearCommError(handle_, &errors, &stat))
            return lastError();
        status.outputQueued = stat.cbOutQue;
        status.framing = errors & CE_FRAME;
        status.overrun = errors & (CE_OVERRUN | CE_RXOVER);
        status.parity = errors & CE_RXPARITY;
        status.breaks = errors & CE_BREAK;
        return DriverCall::done();
    }

    void purge(bool input, bool output) override {
        ::PurgeComm(handle_, (input ? PURGE_RXABORT | PURGE_RXCLEAR : 0) |
                                 (output ? PURGE_TXABORT | PURGE_TXCLEAR : 0));
    }

    // Under wine this does not end a blocked read.
    void cancel() override {
        if (thread_)
            ::CancelSynchronousIo(thread_);
    }

    void close() override {
        ::SetCommState(handle_, &original_);
        ::CloseHandle(handle_);
    }

  private:
    Win32Driver(HANDLE h, const DCB& original) : handle_(h), original_(original) {
        // This thread's own handle, for cancel() from another.
        ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                          &thread_, THREAD_TERMINATE, FALSE, 0);
    }

    HANDLE handle_;
    DCB original_;            // the port's settings before opening, put back at closing
    HANDLE thread_ = nullptr; // the I/O thread
};

} // namespace

std::unique_ptr<NotifyingPort> makeSerialPort(NotifyingPort::DeviceForPort devices,
                                              QObject* parent) {
    return std::make_unique<WinSerialPort>(std::move(devices), parent);
}

WinSerialPort::WinSerialPort(DeviceForPort deviceForPort, QObject* parent)
    : DriverPort(std::move(deviceForPort), &Win32Driver::open, parent) {}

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
