#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvex::portadvice {

// The lock files QSerialPort takes on POSIX systems: which one holds a device, who holds it,
// and what frees it. The texts follow "<device>: <system reason>", as the rest of the advice
// on a failed open does (PortAdvice.h).

// The lock file another program holds, or left behind.
struct LockHolder {
    QString lockFile;
    qint64 pid = 0;  // 0 when the file holds none that can be read (yet)
    QString command; // empty when unknown
    bool running = false;
    bool readable = true;   // false: this user may not read it, so its pid is not known
    bool removable = false; // this user may remove it (its folder's permissions allow it)
};
// The lock file QSerialPort takes for `device` in one of `lockFolders`, if there is one.
[[nodiscard]] std::optional<LockHolder> lockHolder(const QString& device,
                                                   const QStringList& lockFolders);
[[nodiscard]] QStringList systemLockFolders();
// `deviceOpen`: some process has the device open (OpenHolders.h). A lock that names no process
// while none has the device open is one left behind, which may be removed; while one has it, a
// program may be taking the device now.
[[nodiscard]] QString locked(const QString& device, const LockHolder& holder,
                             bool deviceOpen = false);

// Why no lock file can be taken for a device, which then is not opened: its name, less "/dev/"
// and with '/' as '_', after "LCK..", is longer than a file name may be. Else nothing.
[[nodiscard]] std::optional<QString> lockNameTooLong(const QString& device);

} // namespace orvex::portadvice
