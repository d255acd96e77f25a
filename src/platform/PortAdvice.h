#pragma once

#include "Addressee.h"

#include <QSerialPort>
#include <QString>
#include <QStringList>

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

// The lock file another program holds, or left behind.
struct LockHolder {
    QString lockFile;
    qint64 pid = 0;  // 0 when the file holds none that can be read (yet)
    QString command; // empty when unknown
    bool running = false;
};
// The lock file QSerialPort takes for `device` in one of `lockFolders`, if there is one.
[[nodiscard]] std::optional<LockHolder> lockHolder(const QString& device,
                                                   const QStringList& lockFolders);
[[nodiscard]] QStringList systemLockFolders();
[[nodiscard]] QString locked(const QString& device, const LockHolder& holder);

// A process that has the device open, whether or not it took a lock file.
struct OpenHolder {
    qint64 pid = 0;
    QString command; // empty when unknown
    friend bool operator==(const OpenHolder&, const OpenHolder&) = default;
};
// The processes under `procRoot` (laid out as /proc) with a descriptor on `device`, by pid.
// Only those whose descriptors this user may read are found.
[[nodiscard]] QList<OpenHolder> openHolders(const QString& device,
                                            const QString& procRoot = QStringLiteral("/proc"));
// `holders` empty: another program, which this user may not see, has it.
[[nodiscard]] QString heldOpen(const QString& device, const QList<OpenHolder>& holders);
// For a device that failed while open, or gave no answer: others that have it too, or nothing.
[[nodiscard]] QString sharedWith(const QString& device, const QList<OpenHolder>& others);

// Why no lock file can be taken for a device, which then is not opened: its name, less "/dev/"
// and with '/' as '_', after "LCK..", is longer than a file name may be. Else nothing.
[[nodiscard]] std::optional<QString> lockNameTooLong(const QString& device);

// All of the above for a failed open, from what the system says about the device now.
// `systemReason` is the reason the detail already gives.
[[nodiscard]] QString explainOpenFailure(const QString& device, QSerialPort::SerialPortError error,
                                         const QString& systemReason = {},
                                         const PortOpening& portOpening = {},
                                         Addressee addressee = Addressee::Window);

} // namespace portadvice
} // namespace orvex
