#pragma once

#include "Addressee.h"

#include <QList>
#include <QSerialPort>
#include <QString>

#include <functional>
#include <optional>

namespace orvex {

// Why a serial device could not be opened, in words a user can act on. Each function gives
// the lines that follow "<device>: <system reason>" in the detail of "Invalid Port Number.",
// so none of them says that reason again.
namespace portadvice {

// The Com number that opens a device, if one does.
using PortOpening = std::function<std::optional<int>(const QString& device)>;

// For a device that is not there (the line before names it, and says so): the serial devices
// that are, with their descriptions and the Com number that opens each.
struct PresentDevice {
    QString path;
    QString description;
    std::optional<int> port;
};
[[nodiscard]] QString missingDevice(const QList<PresentDevice>& present,
                                    Addressee addressee = Addressee::Window);
[[nodiscard]] QList<PresentDevice> presentDevices(const PortOpening& portOpening = {});

// Who may open a device, as `ls -l` shows it, and where this user stands with its group.
struct DeviceAccess {
    unsigned mode = 0; // st_mode: the file type and permission bits
    QString owner;
    QString group;
    bool inGroup = false;         // the user is listed in `group`
    bool sessionHasGroup = false; // the running session has it (not until the user logs in
                                  // again after being added)
};
// The group this system gives serial devices to, and where this user stands with it.
struct SerialGroup {
    QString name = QStringLiteral("dialout");
    bool exists = true;
    bool inGroup = false;
    bool sessionHasGroup = false;
};
// What a udev rule can know the device by: its USB ids where known, else its kernel name.
struct RuleMatch {
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
    QString kernelName; // "ttyUSB0", "pts/3"
};

// "crw-rw----", as `ls -l` shows the mode.
[[nodiscard]] QString modeText(unsigned mode);
// A udev rule that gives the device to `group`, read and write for the group.
[[nodiscard]] QString udevRule(const RuleMatch& match, const QString& group);
// A device this user may not open. Joining the device's group is advised only when that
// group may read and write it and is not a system group (root, tty) that would give far more.
[[nodiscard]] QString permissionDenied(const QString& device, const DeviceAccess& access,
                                       const SerialGroup& serialGroup, const RuleMatch& match);

// All of the above, and the lock files (LockFiles.h) and open holders (OpenHolders.h), for a
// failed open, from what the system says about the device now.
// `systemReason` is the reason the detail already gives.
[[nodiscard]] QString explainOpenFailure(const QString& device, QSerialPort::SerialPortError error,
                                         const QString& systemReason = {},
                                         const PortOpening& portOpening = {},
                                         Addressee addressee = Addressee::Window);

} // namespace portadvice
} // namespace orvex
