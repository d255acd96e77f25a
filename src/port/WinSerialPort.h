#pragma once

#include "DriverPort.h"

namespace orvex {

// The link's port over the Win32 serial API, always at 9600 baud, no parity, 8 data bits,
// 1 stop bit and no flow control; the port's own settings are put back when it is closed.
//
// Synchronous I/O, not overlapped: under wine an overlapped read of a COM port never completes
// and WaitCommEvent completes at once with no event. A synchronous handle takes one call at a
// time, so DriverPort's I/O thread alone makes them; reads wait at most 20 ms for a first byte,
// so that a step posted to that thread is taken within that.
class WinSerialPort : public DriverPort {
    Q_OBJECT
  public:
    explicit WinSerialPort(DeviceForPort deviceForPort, QObject* parent = nullptr);

  protected:
    PortResult openFailure(unsigned long error) const override;
    PortResult transferFailure(unsigned long error) const override;
};

} // namespace orvex
