#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvex {

// What the system knows of a serial device, for the user choosing a port.
struct DeviceInfo {
    QString path;
    bool present = false;
    QString description;
    QString manufacturer;
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
    QString serialNumber;
    QString byId; // its /dev/serial/by-id name, where there is one
};

// The serial ports the system lists now, each with what it tells of it: QSerialPortInfo's list
// on POSIX; on Windows the COM ports SetupAPI and the registry know.
[[nodiscard]] QList<DeviceInfo> presentPorts();

// `present` is what presentPorts() gave; it enumerates every device, so a caller describing
// several takes it once.
[[nodiscard]] DeviceInfo deviceInfo(const QString& path, const QList<DeviceInfo>& present);
// A USB vendor or product id as lsusb, udev and Windows show it: four lower-case hex digits.
[[nodiscard]] QString usbIdText(quint16 id);
// One fact a line: "Opens /dev/ttyUSB0", present or not, then what is known.
[[nodiscard]] QString describe(const DeviceInfo& info);
// The same facts one by one, for a table: a line end in a name stays inside its own fact.
[[nodiscard]] QStringList describedFacts(const DeviceInfo& info);

// The names serial devices commonly go by that the system's list may leave out: on POSIX
// /dev/serial/by-id/*, /dev/ttyUSB* and /dev/ttyACM*; none on Windows, whose list is whole.
[[nodiscard]] QStringList serialDeviceNames();

// An absolute path to a character device that exists (a symlink to one counts); on Windows a
// COM port that is present, named "COM7" or "\\.\COM7".
[[nodiscard]] bool isSerialDevicePath(const QString& text);

} // namespace orvex
