// Built on POSIX systems only: Windows ports take no lock files (PortAdviceWin).
#include "LockFiles.h"

#include "OpenHolders.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>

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

} // namespace

std::optional<LockHolder> lockHolder(const QString& device, const QStringList& lockFolders) {
    for (const QString& folder : lockFolders) {
        QFile file(QDir(folder).filePath(lockFileName(device)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        LockHolder holder;
        holder.lockFile = file.fileName();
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

QString locked(const QString& device, const LockHolder& holder) {
    // The window keeps its port open between transfers, until it is closed or another port is
    // chosen in it.
    if (holder.running && holder.command == QLatin1String("orvex-config"))
        return QStringLiteral("%1 is in use by orvex-config (pid %2), which keeps its port open "
                              "between commands: close orvex-config, or choose another port in "
                              "its Setup.")
            .arg(device)
            .arg(holder.pid);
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
