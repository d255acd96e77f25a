#pragma once

#include <cstddef>
#include <cstdint>

namespace orvex {

// What one call to the driver did: done, or failed with the system's error code (winerror.h's
// on Windows).
struct DriverCall {
    bool ok = true;
    unsigned long error = 0;

    static DriverCall done() { return {}; }
    static DriverCall failed(unsigned long error) { return {false, error}; }
};

// What the driver tells of the line: the bytes it still holds to send, and the errors it saw
// since it was last asked.
struct DriverStatus {
    std::int64_t outputQueued = 0;
    bool framing = false;
    bool overrun = false;
    bool parity = false;
    bool breaks = false;
};

// The calls a serial driver takes, made by one thread only (DriverPort's I/O thread), which
// owns the device from opening to closing; cancel() alone may come from another. Over the
// Win32 serial API on Windows, and a stand-in for a bad driver in the tests.
class SerialDriver {
  public:
    virtual ~SerialDriver() = default;
    // Waits a short time for a first byte, then takes what is there, up to `size`.
    virtual DriverCall read(std::uint8_t* into, std::size_t size, std::size_t& got) = 0;
    // Hands bytes to the driver, within the write bound given at opening.
    virtual DriverCall write(const std::uint8_t* data, std::size_t size, std::size_t& written) = 0;
    virtual DriverCall status(DriverStatus& status) = 0;
    // Throws away what the driver holds, received or to send.
    virtual void purge(bool input, bool output) = 0;
    // Asks the system to end the call the I/O thread is in; from any thread. The driver may
    // not listen.
    virtual void cancel() = 0;
    // Puts the device's own settings back and lets it go; the last call.
    virtual void close() = 0;
};

} // namespace orvex
