#pragma once

#include <QString>

#include <optional>

namespace orvex {

// What the Windows adapters read from the names, IDs and error codes Windows gives, kept apart
// from the Win32 calls so that it is tested on every system.
namespace winport {

// The error codes of winerror.h that the mapping knows.
namespace error {
constexpr unsigned long kFileNotFound = 2;
constexpr unsigned long kPathNotFound = 3;
constexpr unsigned long kAccessDenied = 5;
constexpr unsigned long kInvalidHandle = 6;
constexpr unsigned long kBadUnit = 20;
constexpr unsigned long kNotReady = 21;
constexpr unsigned long kBadCommand = 22;
constexpr unsigned long kGenFailure = 31;
constexpr unsigned long kSharingViolation = 32;
constexpr unsigned long kInvalidName = 123;
constexpr unsigned long kNoSuchDevice = 433;
constexpr unsigned long kOperationAborted = 995;
constexpr unsigned long kIoDevice = 1117;
constexpr unsigned long kDeviceNotConnected = 1167;
constexpr unsigned long kDeviceRemoved = 1617;
} // namespace error

// The path CreateFile opens for a device: "COM5" -> "\\.\COM5". Ports from 10 up open only
// through the device namespace, and the prefix does no harm below. A path already given in
// full ("\\.\COM7", "\\?\...") is kept.
[[nodiscard]] QString devicePath(const QString& device);

// A device's DOS name, as QueryDosDevice takes it: "\\.\COM7" -> "COM7"; others as they are.
[[nodiscard]] QString dosName(const QString& device);

// The port number a text names as a COM port: "COM7", "com7" or "\\.\COM7" -> 7 (1..255).
[[nodiscard]] std::optional<int> comNumber(const QString& text);

// "COM7" for any text comNumber() takes; the text itself otherwise.
[[nodiscard]] QString portName(const QString& text);

// The USB vendor and product ids in a hardware or instance ID, e.g. from
// "USB\VID_0403&PID_6001&REV_0600" or "FTDIBUS\COMPORT&VID_0403&PID_6001".
struct UsbIds {
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
};
[[nodiscard]] UsbIds usbIds(const QString& hardwareId);

// The serial number that ends a USB device's instance ID ("USB\VID_0403&PID_6001\A10K3X");
// empty where Windows made the last part up because the device has none ("6&2B8A1F&0&2").
[[nodiscard]] QString usbSerialNumber(const QString& instanceId);

// A friendly name without the port it ends with: "USB Serial Port (COM3)" -> "USB Serial
// Port", as the port is shown beside it anyway.
[[nodiscard]] QString descriptionOf(const QString& friendlyName, const QString& port);

// How an open or a transfer failed, in the terms the user is told.
enum class Fault { Absent, InUse, AccessDenied, Removed, Other };

// A failed CreateFile. Windows opens a COM port for one program at a time and answers any
// other with ERROR_ACCESS_DENIED, so for a port the system lists as present that means in use.
[[nodiscard]] Fault openFault(unsigned long error, bool listed);

// A failed read or write: the codes that the serial drivers give once the device has gone
// (a USB adapter pulled out, its driver stopped) are Removed.
[[nodiscard]] Fault transferFault(unsigned long error);

} // namespace winport
} // namespace orvex
