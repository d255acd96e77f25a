#pragma once

#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvex {

// Why a serial device could not be opened, in words a user can act on. Each function gives
// the lines that follow "<device>: <system reason>" in the detail of "Invalid Port Number.".
namespace portadvice {

// A device that is not there, with the serial devices that are (path and description).
struct PresentDevice {
    QString path;
    QString description;
};
[[nodiscard]] QString missingDevice(const QString& device, const QList<PresentDevice>& present);
[[nodiscard]] QList<PresentDevice> presentDevices();

// A device this user may not open. `inGroup`: the user is a member of the device's group;
// `sessionHasGroup`: the running session already has it (it does not until the user logs in
// again after being added).
[[nodiscard]] QString permissionDenied(const QString& device, const QString& group, bool inGroup,
                                       bool sessionHasGroup);

// The lock file another program holds, or left behind.
struct LockHolder {
    QString lockFile;
    qint64 pid = 0;
    QString command; // empty when unknown
    bool running = false;
};
// The lock file QSerialPort takes for `device` in one of `lockFolders`, if there is one.
[[nodiscard]] std::optional<LockHolder> lockHolder(const QString& device,
                                                   const QStringList& lockFolders);
[[nodiscard]] QStringList systemLockFolders();
[[nodiscard]] QString locked(const QString& device, const LockHolder& holder);

// All of the above for a failed open, from what the system says about the device now.
[[nodiscard]] QString explainOpenFailure(const QString& device, QSerialPort::SerialPortError error);

} // namespace portadvice
} // namespace orvex
