#pragma once

#include <QString>

#include <optional>

class QSettings;

namespace orvex {

// Where the systems differ in naming ports and keeping settings; one adapter each.

// The device port n opens when the settings map it to none: /dev/ttyUSB<n-1> on POSIX, COM<n>
// on Windows.
[[nodiscard]] QString defaultDeviceForPort(int n);

// Whether the device is there now: a file on POSIX, a COM port the system lists on Windows.
[[nodiscard]] bool deviceExists(const QString& device);

// The name a device is opened and locked by. On POSIX the file that a link resolves to, so that
// two names of one device take one lock and one program cannot take replies meant for
// another; a name that resolves to nothing is kept, so that what is missing is told by it. On
// Windows the name itself: a COM name is not a path.
[[nodiscard]] QString deviceToOpen(const QString& named);

// Whether two names reach one device: the file they resolve to on POSIX; the COM port, named
// in any case or with "\\.\", on Windows.
[[nodiscard]] bool sameDevice(const QString& a, const QString& b);

// The port number a text names as a device of the system's own numbering: none on POSIX, whose
// device paths are mapped to numbers; "COM7" or "\\.\COM7" -> 7 on Windows.
[[nodiscard]] std::optional<int> portNumberNamedBy(const QString& text);

// The settings are a registry key (QSettings' native format on Windows), not a file.
[[nodiscard]] bool settingsInRegistry(const QSettings& store);

} // namespace orvex
