/*
 * Turns a failed attempt to open a serial device into advice for the user. explainOpenFailure
 * tries the causes in a fixed order: a missing device, missing permission, a lock file, then a
 * port that is busy without one. The first cause that fits supplies the text. Finding facts is
 * kept apart from wording them, so missingDevice, permissionDenied and locked depend on their
 * arguments alone.
 */
#include "PortAdvice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvex::portadvice {

namespace {

// QSerialPort names its lock file after the device, less "/dev/", with '/' made '_'.
QString lockFileName(const QString& device) {
    // "/dev/ttyUSB0" gives "LCK..ttyUSB0" and "/dev/serial/a" gives "LCK..serial_a". The prefix
    // has to go before the slashes are replaced, or it would stay in the name as "_dev_".
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

#ifdef Q_OS_UNIX
bool isRunning(qint64 pid) {
    // Signal 0 delivers nothing and only tests whether the process exists; EPERM means it does,
    // under another user. Zero and negative numbers are ruled out first because kill() takes them
    // for process groups.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

QString commandOf(qint64 pid) {
    // Without /proc, or once the process has gone, the open fails and the empty result makes
    // lockHolder fall back on the name in the lock file.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed())
                                          : QString();
}

struct GroupFacts {
    QString name;
    bool inGroup = false;
    bool sessionHasGroup = false;
};

// The device's group, whether the user is listed in it, and whether this session has it.
std::optional<GroupFacts> groupOf(const QString& device) {
    struct stat st {};
    if (::stat(QFile::encodeName(device).constData(), &st) != 0)
        return std::nullopt;
    const group* g = ::getgrgid(st.st_gid);
    if (!g)
        return std::nullopt;
    GroupFacts facts{QString::fromLocal8Bit(g->gr_name)};
    const gid_t wanted = st.st_gid;
    const int count = ::getgroups(0, nullptr);
    // The first call only asks for the count, and -1 on failure becomes an empty list. The list is
    // used only if the second call returns that same count.
    std::vector<gid_t> session(std::size_t(std::max(count, 0)));
    if (count > 0 && ::getgroups(count, session.data()) == count)
        facts.sessionHasGroup = std::find(session.begin(), session.end(), wanted) != session.end();
    // POSIX leaves open whether getgroups() includes the effective group, so that one is compared
    // separately.
    facts.sessionHasGroup = facts.sessionHasGroup || ::getegid() == wanted;
    if (const passwd* pw = ::getpwuid(::geteuid())) {
        // A primary group is recorded in the user's passwd entry and need not be repeated in the
        // group's member list, so both are looked at.
        facts.inGroup = pw->pw_gid == wanted;
        for (char** member = g->gr_mem; member && *member && !facts.inGroup; ++member)
            facts.inGroup = qstrcmp(*member, pw->pw_name) == 0;
    }
    return facts;
}
#endif

} // namespace

QString missingDevice(const QString& device, const QList<PresentDevice>& present) {
    QString text = QStringLiteral("%1 does not exist.").arg(device);
    if (present.isEmpty())
        return text + QStringLiteral(" No serial devices are present: is the adapter plugged in?");
    text += QStringLiteral(" Serial devices present:");
    for (const PresentDevice& d : present)
        text +=
            QStringLiteral("\n  %1%2")
                .arg(d.path, d.description.isEmpty() ? QString()
                                                     : QStringLiteral(" (%1)").arg(d.description));
    // It asks each of them with the read request alone, which changes nothing on a panel.
    return text + QStringLiteral("\n'orvexctl find' tells on which of them a panel answers.");
}

QList<PresentDevice> presentDevices() {
    QList<PresentDevice> present;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        present.push_back({info.systemLocation(), info.description()});
    return present;
}

QString permissionDenied(const QString& device, const QString& group, bool inGroup,
                         bool sessionHasGroup) {
    // Listed but not in the session means a stale login. With both true, membership cannot be the
    // obstacle, so the next case points at the device's permission bits.
    if (inGroup && !sessionHasGroup)
        return QStringLiteral("You are in group %1, which may open %2, but this session started "
                              "before you were added: log out and in again.")
            .arg(group, device);
    if (inGroup)
        return QStringLiteral("%1 belongs to group %2, which this session is in, but its "
                              "permissions do not let the group open it (ls -l %1 shows them).")
            .arg(device, group);
    return QStringLiteral("%1 belongs to group %2. Add yourself to it with\n"
                          "  sudo usermod -aG %2 $USER\n"
                          "then log out and in again.")
        .arg(device, group);
}

std::optional<LockHolder> lockHolder(const QString& device, const QStringList& lockFolders) {
    for (const QString& folder : lockFolders) {
        QFile file(QDir(folder).filePath(lockFileName(device)));
        // A missing or unreadable file is passed over and the first readable one decides, so the
        // order of the folders matters.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        LockHolder holder;
        holder.lockFile = file.fileName();
        // The first line holds the pid and the second a program name. Text that is no number gives
        // 0, which isRunning reports as not running.
        holder.pid = file.readLine().trimmed().toLongLong();
        const QString named = QString::fromLocal8Bit(file.readLine().trimmed());
#ifdef Q_OS_UNIX
        holder.running = isRunning(holder.pid);
        holder.command = holder.running ? commandOf(holder.pid) : QString();
#endif
        // The name of the live process is preferred; the one written in the file serves when the
        // process has ended or cannot be named.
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

QString explainOpenFailure(const QString& device, QSerialPort::SerialPortError error) {
    // The second test catches a device that has vanished although the error reported is a
    // different one.
    if (error == QSerialPort::DeviceNotFoundError || !QFileInfo::exists(device))
        return missingDevice(device, presentDevices());
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(device);
    // Only a refusal for lack of rights is handled here, and it returns before the lock files are
    // looked at. If the group cannot be found, the empty text adds no advice.
    if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        if (const auto g = groupOf(device))
            return permissionDenied(device, g->name, g->inGroup, g->sessionHasGroup);
        return {};
    }
#endif
    if (const auto holder = lockHolder(device, systemLockFolders()))
        return locked(device, *holder);
    // No lock file was readable, so these two errors are put down to another program; other errors
    // get no advice.
    if (error == QSerialPort::OpenError || error == QSerialPort::PermissionError)
        return QStringLiteral("%1 is in use by another program: close it, or choose another port.")
            .arg(device);
    return {};
}

} // namespace orvex::portadvice
