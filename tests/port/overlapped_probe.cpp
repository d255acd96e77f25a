// Whether a COM port's overlapped I/O completes, and whether a blocked synchronous read can be
// cancelled: the facts WinSerialPort's design rests on, for a Windows or wine of one's own.
// Run by wine-overlapped-probe.sh against the simulator; prints one line a fact.
#include <windows.h>

#include <cstdio>

namespace {

const unsigned char kReadRequest[] = {0xAA, 0x20, 0x7E, 0xC8};

// Share mode 0 makes the open exclusive, so overlapped() must close its handle before
// synchronous() can open the same port.
HANDLE openPort(const char* name, DWORD flags) {
    const HANDLE h = ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   flags, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        std::printf("open %s: error %lu\n", name, ::GetLastError());
    return h;
}

void setReadTimeout(HANDLE h, DWORD ms) {
    COMMTIMEOUTS t{};
    // With MAXDWORD in both fields, ReadFile returns at once with what is buffered, or else waits
    // up to ms for a first byte. With ms 0 all three are zero, which means no timeout: a read
    // waits until its buffer is full.
    t.ReadIntervalTimeout = ms ? MAXDWORD : 0;
    t.ReadTotalTimeoutMultiplier = ms ? MAXDWORD : 0;
    t.ReadTotalTimeoutConstant = ms;
    ::SetCommTimeouts(h, &t);
}

// Serves both kinds of handle: with a null o WriteFile itself waits, while an overlapped write
// still pending is waited for here.
bool sendRequest(HANDLE h, OVERLAPPED* o) {
    DWORD wrote = 0;
    return ::WriteFile(h, kReadRequest, sizeof kReadRequest, &wrote, o) ||
           (::GetLastError() == ERROR_IO_PENDING && ::GetOverlappedResult(h, o, &wrote, TRUE));
}

void overlapped(const char* name) {
    const HANDLE h = openPort(name, FILE_FLAG_OVERLAPPED);
    if (h == INVALID_HANDLE_VALUE)
        return;
    setReadTimeout(h, 2000);
    OVERLAPPED o{};
    // Manual reset, because one event serves the wait, the write and the read in turn and must
    // stay signalled until it is reset.
    o.hEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ::SetCommMask(h, EV_RXCHAR | EV_ERR);
    DWORD mask = 0;
    DWORD start = ::GetTickCount();
    if (!::WaitCommEvent(h, &mask, &o) && ::GetLastError() == ERROR_IO_PENDING) {
        const DWORD waited = ::WaitForSingleObject(o.hEvent, 3000);
        DWORD n = 0;
        const BOOL result = ::GetOverlappedResult(h, &o, &n, FALSE);
        std::printf("WaitCommEvent with nothing sent: %s after %lu ms, result %d, mask %lu\n",
                    waited == WAIT_OBJECT_0 ? "completed" : "pending", ::GetTickCount() - start,
                    result, mask);
        if (waited != WAIT_OBJECT_0)
            ::CancelIoEx(h, &o);
    }
    ::ResetEvent(o.hEvent);
    if (!sendRequest(h, &o)) {
        std::printf("overlapped write: error %lu\n", ::GetLastError());
        return;
    }
    ::ResetEvent(o.hEvent);
    unsigned char reply[256];
    DWORD got = 0;
    start = ::GetTickCount();
    if (!::ReadFile(h, reply, sizeof reply, &got, &o) && ::GetLastError() == ERROR_IO_PENDING) {
        // Longer than the 2000 ms read timeout, so even without a reply the read should have
        // ended: still pending means neither data nor timeout completed it.
        const DWORD waited = ::WaitForSingleObject(o.hEvent, 3000);
        ::GetOverlappedResult(h, &o, &got, FALSE);
        std::printf("overlapped read of the reply: %s after %lu ms with %lu bytes\n",
                    waited == WAIT_OBJECT_0 ? "completed" : "still pending",
                    ::GetTickCount() - start, got);
        if (waited != WAIT_OBJECT_0) {
            start = ::GetTickCount();
            ::CancelIoEx(h, &o);
            // A cancelled operation signals its event too, so this wait shows whether the cancel
            // took effect.
            const DWORD ended = ::WaitForSingleObject(o.hEvent, 1000);
            std::printf("CancelIoEx of that read: %s after %lu ms\n",
                        ended == WAIT_OBJECT_0 ? "ended" : "still pending",
                        ::GetTickCount() - start);
        }
    } else {
        std::printf("overlapped read of the reply: at once with %lu bytes\n", got);
    }
    ::CloseHandle(h);
}

HANDLE blocked = INVALID_HANDLE_VALUE;

DWORD WINAPI readForever(void*) {
    unsigned char buffer[16];
    DWORD got = 0;
    // Without an OVERLAPPED or a timeout, this thread stays in ReadFile until 16 bytes arrive or
    // the read is cancelled or fails.
    const BOOL ok = ::ReadFile(blocked, buffer, sizeof buffer, &got, nullptr);
    std::printf("the blocked read returned %d (error %lu)\n", ok, ok ? 0 : ::GetLastError());
    return 0;
}

void synchronous(const char* name) {
    blocked = openPort(name, 0);
    if (blocked == INVALID_HANDLE_VALUE)
        return;
    setReadTimeout(blocked, 1000);
    sendRequest(blocked, nullptr);
    // The reply is drained first, so that its bytes cannot help to fill the reader's buffer later.
    unsigned char reply[256];
    DWORD got = 0;
    ::Sleep(600);
    ::ReadFile(blocked, reply, sizeof reply, &got, nullptr);
    std::printf("synchronous read of the reply: %lu bytes\n", got);
    setReadTimeout(blocked, 0); // a read now waits for its whole buffer, as a driver that
                                // ignores timeouts would
    const HANDLE reader = ::CreateThread(nullptr, 0, readForever, nullptr, 0, nullptr);
    ::Sleep(300);
    // CancelSynchronousIo reaches only a call already in progress, hence the 300 ms for the reader
    // to get into ReadFile.
    const DWORD start = ::GetTickCount();
    const BOOL cancelled = ::CancelSynchronousIo(reader);
    const DWORD ended = ::WaitForSingleObject(reader, 1000);
    std::printf("CancelSynchronousIo: %d (error %lu); the reader %s after %lu ms\n", cancelled,
                cancelled ? 0 : ::GetLastError(), ended == WAIT_OBJECT_0 ? "ended" : "goes on",
                ::GetTickCount() - start);
    std::fflush(stdout);
    ::ExitProcess(0); // a reader that goes on would keep the process
}

} // namespace

int main(int argc, char** argv) {
    const char* name = argc > 1 ? argv[1] : "\\\\.\\COM7";
    // synchronous() comes last because it ends the process itself once it has opened the port; the
    // return below is reached only when that open fails.
    overlapped(name);
    synchronous(name);
    return 0;
}
