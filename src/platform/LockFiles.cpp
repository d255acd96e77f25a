// Built on POSIX systems only: Windows ports take no lock files (PortAdviceWin).
#include "LockFiles.h"

#include "OpenHolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace orvex::portadvice {

namespace {

// QSerialPort names its lock file after the device, less "/dev/", with '/' made '_'.
QString lockFileName(const QString& device) {
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

bool isRunning(qint64 pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Removing a file takes writing its folder; a sticky folder (/var/lock is one) lets only the
// file's owner, the folder's or root remove it.
bool mayRemove(const QString& file) {
    const QFileInfo info(file);
    const QFileInfo folder(info.absolutePath());
    if (::access(QFile::encodeName(folder.filePath()).constData(), W_OK) != 0)
        return false;
    struct stat st {};
    if (::stat(QFile::encodeName(folder.filePath()).constData(), &st) != 0)
        return false;
    const uid_t me = ::geteuid();
    return (st.st_mode & S_ISVTX) == 0 || me == 0 || st.st_uid == me || info.ownerId() == me;
}

QString removeCommand(const LockHolder& holder) {
    return (holder.removable ? QStringLiteral("rm ") : QStringLiteral("sudo rm ")) +
           holder.lockFile;
}

} // namespace

std::optional<LockHolder> lockHolder(const QString& device, const QStringList& lockFolders) {
    for (const QString& folder : lockFolders) {
        QFile file(QDir(folder).filePath(lockFileName(device)));
        if (!QFileInfo::exists(file.fileName()))
            continue;
        LockHolder holder;
        holder.lockFile = file.fileName();
        holder.removable = mayRemove(holder.lockFile);
        if (!file.open(QIODevice::ReadOnly)) {
            holder.readable = false;
            return holder;
        }
        // A program taking the lock writes its pid just after making the file.
        bool read = false;
        holder.pid = file.readLine().trimmed().toLongLong(&read);
        if (!read || holder.pid <= 0)
            holder.pid = 0;
        const QString named = QString::fromLocal8Bit(file.readLine().trimmed());
        holder.running = isRunning(holder.pid);
        holder.command =
            holder.running ? commandOf(QStringLiteral("/proc"), holder.pid) : QString();
        if (holder.command.isEmpty())
            holder.command = named;
        return holder;
    }
    return std::nullopt;
}

// Where QSerialPort looks for lock folders, in its order.
QStringList systemLockFolders() {
    return {QStringLiteral("/var/lock"),
            QStringLiteral("/etc/locks"),
            QStringLiteral("/var/spool/locks"),
            QStringLiteral("/var/spool/uucp"),
            QStringLiteral("/tmp"),
            QStringLiteral("/var/tmp"),
            QStringLiteral("/var/lock/lockdev"),
            QStringLiteral("/run/lock")};
}

QString locked(const QString& device, const LockHolder& holder, bool deviceOpen) {
    // The window keeps its port open between transfers, until it is closed or another port is
    // chosen in it.
    if (holder.running && holder.command == QLatin1String("orvex-config"))
        return QStringLiteral("%1 is in use by orvex-config (pid %2), which keeps its port open "
                              "between commands: close orvex-config, or choose another port in "
                              "its Setup.")
            .arg(device)
            .arg(holder.pid);
    if (!holder.readable)
        return QStringLiteral("%1 is locked by %2, which this user may not read, so the program "
                              "that took it cannot be told. If no program uses the device, the "
                              "lock was left behind: remove it with\n  %3")
            .arg(device, holder.lockFile, removeCommand(holder));
    // A program taking the lock writes its pid at once, and opens the device just after.
    if (holder.pid == 0 && !deviceOpen)
        return QStringLiteral("%1 is locked by %2, which names no program, and no program has "
                              "the device open: a program that ended while taking it left the "
                              "lock behind. If it stays so for a moment, remove it with\n  %3")
            .arg(device, holder.lockFile, removeCommand(holder));
    if (holder.pid == 0)
        return QStringLiteral("%1 is locked by %2, which names no program yet: one may be "
                              "taking the device now. Try again in a moment; if it stays so, "
                              "close the programs that use serial ports, or choose another port.")
            .arg(device, holder.lockFile);
    if (holder.running)
        return QStringLiteral("%1 is in use by %2 (pid %3): close that program, or choose "
                              "another port.")
            .arg(device,
                 holder.command.isEmpty() ? QStringLiteral("another program") : holder.command)
            .arg(holder.pid);
    return QStringLiteral("A program that has ended left the lock file %1, which this user "
                          "cannot remove. Remove it with\n  sudo rm %1")
        .arg(holder.lockFile);
}

std::optional<QString> lockNameTooLong(const QString& device) {
    constexpr qsizetype kMaxName = 255; // NAME_MAX of the file systems locks live on
    const qsizetype length = QFile::encodeName(lockFileName(device)).size();
    if (length <= kMaxName)
        return std::nullopt;
    return QStringLiteral("the path is too long to name the lock file that keeps other programs "
                          "off the device (%1 bytes with \"LCK..\" before it, where a file name "
                          "may have %2)")
        .arg(length)
        .arg(kMaxName);
}

} // namespace orvex::portadvice
