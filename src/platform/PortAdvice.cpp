// Built on POSIX systems only; Windows has its own advice, in PortAdviceWin.
#include "PortAdvice.h"

#include "DeviceInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvex::portadvice {

namespace {

// Where a rule of the administrator's own goes; read after the system's, so it wins.
const QString kRuleFile = QStringLiteral("/etc/udev/rules.d/99-orvex-serial.rules");

// QSerialPort names its lock file after the device, less "/dev/", with '/' made '_'.
QString lockFileName(const QString& device) {
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

// Joining these gives far more than one device: every file root's group owns, or every
// terminal of every user.
bool isSystemGroup(const QString& group) {
    return group == QLatin1String("root") || group == QLatin1String("tty");
}

QString named(const OpenHolder& h) {
    return QStringLiteral("%1 (pid %2)")
        .arg(h.command.isEmpty() ? QStringLiteral("a program") : h.command)
        .arg(h.pid);
}

QString namedAll(const QList<OpenHolder>& holders) {
    QStringList names;
    for (const OpenHolder& h : holders)
        names << named(h);
    const QString last = names.takeLast();
    return names.isEmpty() ? last
                           : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString joinGroup(const QString& group) {
    return QStringLiteral("Add yourself to it with\n  sudo usermod -aG %1 $USER\nthen log out and "
                          "in again.")
        .arg(group);
}

QString ruleAdvice(const SerialGroup& serial, const RuleMatch& match) {
    QString text;
    if (!serial.exists)
        text += QStringLiteral("\nMake the group %1 with\n  sudo groupadd --system %1")
                    .arg(serial.name);
    text += QStringLiteral("\nThe standard fix is a udev rule that gives it to group %1. Put this "
                           "line in %2:\n  %3\nthen apply it with\n  sudo udevadm control "
                           "--reload-rules && sudo udevadm trigger --subsystem-match=tty")
                .arg(serial.name, kRuleFile, udevRule(match, serial.name));
    if (!serial.inGroup)
        text += QStringLiteral("\nand add yourself to group %1 with\n  sudo usermod -aG %1 $USER\n"
                               "then log out and in again.")
                    .arg(serial.name);
    else if (!serial.sessionHasGroup)
        text += QStringLiteral("\nthen log out and in again: this session started before you "
                               "were added to group %1.")
                    .arg(serial.name);
    return text;
}

bool isRunning(qint64 pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

QString commandOf(const QString& procRoot, qint64 pid) {
    QFile comm(QStringLiteral("%1/%2/comm").arg(procRoot).arg(pid));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll().trimmed());
    // Its first argument, less the folder, where comm cannot be read.
    QFile cmdline(QStringLiteral("%1/%2/cmdline").arg(procRoot).arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    const QByteArray first = cmdline.readAll().split('\0').value(0);
    return QFileInfo(QString::fromLocal8Bit(first)).fileName();
}

struct Membership {
    bool inGroup = false;
    bool sessionHasGroup = false;
};

// Whether the user is listed in group `g`, and whether this session has it.
Membership membershipOf(const group& g) {
    Membership m;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> session(std::size_t(std::max(count, 0)));
    if (count > 0 && ::getgroups(count, session.data()) == count)
        m.sessionHasGroup = std::find(session.begin(), session.end(), g.gr_gid) != session.end();
    m.sessionHasGroup = m.sessionHasGroup || ::getegid() == g.gr_gid;
    if (const passwd* pw = ::getpwuid(::geteuid())) {
        m.inGroup = pw->pw_gid == g.gr_gid;
        for (char** member = g.gr_mem; member && *member && !m.inGroup; ++member)
            m.inGroup = qstrcmp(*member, pw->pw_name) == 0;
    }
    return m;
}

std::optional<DeviceAccess> accessOf(const QString& device) {
    struct stat st {};
    if (::stat(QFile::encodeName(device).constData(), &st) != 0)
        return std::nullopt;
    DeviceAccess access;
    access.mode = st.st_mode;
    const passwd* pw = ::getpwuid(st.st_uid);
    access.owner = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(st.st_uid);
    if (const group* g = ::getgrgid(st.st_gid)) {
        access.group = QString::fromLocal8Bit(g->gr_name);
        const Membership m = membershipOf(*g);
        access.inGroup = m.inGroup;
        access.sessionHasGroup = m.sessionHasGroup;
    } else {
        access.group = QString::number(st.st_gid);
    }
    return access;
}

// Debian and its kin give serial devices to dialout; some others to uucp.
SerialGroup serialGroup() {
    for (const char* name : {"dialout", "uucp"}) {
        if (const group* g = ::getgrnam(name)) {
            const Membership m = membershipOf(*g);
            return {QString::fromLatin1(name), true, m.inGroup, m.sessionHasGroup};
        }
    }
    return {QStringLiteral("dialout"), false, false, false};
}

RuleMatch ruleMatchFor(const QString& device) {
    RuleMatch match;
    const QString canonical = QFileInfo(device).canonicalFilePath();
    match.kernelName = canonical.startsWith(QLatin1String("/dev/"))
                           ? canonical.mid(5)
                           : QFileInfo(canonical).fileName();
    const DeviceInfo info = deviceInfo(device, presentPorts());
    match.vendorId = info.vendorId;
    match.productId = info.productId;
    return match;
}

// The system's words for a device another program holds: QSerialPort gives strerror's.
bool isBusyReason(const QString& reason) {
    return reason == QString::fromLocal8Bit(std::strerror(EBUSY)) ||
           reason == QString::fromLocal8Bit(std::strerror(EAGAIN));
}

// Whether `st` is the file `device` names: a device by its number, anything else by its inode.
bool sameFile(const struct stat& st, const struct stat& device) {
    if ((st.st_mode & S_IFMT) != (device.st_mode & S_IFMT))
        return false;
    if (S_ISCHR(device.st_mode) || S_ISBLK(device.st_mode))
        return st.st_rdev == device.st_rdev;
    return st.st_dev == device.st_dev && st.st_ino == device.st_ino;
}

bool holdsOpen(const QString& fdFolder, const struct stat& device) {
    // stat() follows each descriptor's link to what it has open, whatever name it was opened by.
    for (const QString& fd :
         QDir(fdFolder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat st {};
        if (::stat(QFile::encodeName(fdFolder + QLatin1Char('/') + fd).constData(), &st) == 0 &&
            sameFile(st, device))
            return true;
    }
    return false;
}

} // namespace

QString missingDevice(const QList<PresentDevice>& present, Addressee addressee) {
    if (present.isEmpty())
        return QStringLiteral("No serial devices are present: is the adapter plugged in?");
    const bool window = addressee == Addressee::Window;
    QString text =
        window ? QStringLiteral("Serial devices present, with the Comm Port that opens each:")
               : QStringLiteral("Serial devices present, with the -p number that opens each:");
    for (const PresentDevice& d : present) {
        const QString described =
            d.description.isEmpty() ? d.path : QStringLiteral("%1 (%2)").arg(d.path, d.description);
        if (d.port)
            text += (window ? QStringLiteral("\n  Com%1: %2") : QStringLiteral("\n  -p %1: %2"))
                        .arg(*d.port)
                        .arg(described);
        else if (window)
            text += QStringLiteral("\n  %1: no Com number opens it yet; type its path as the Comm "
                                   "Port in Setup")
                        .arg(described);
        else
            text += QStringLiteral("\n  %1: give it as -d %2, or bind a number to it with "
                                   "'orvexctl ports --bind N %2'")
                        .arg(described, d.path);
    }
    // It asks each of them with the read request alone, which changes nothing on a panel.
    return text + QStringLiteral("\n'orvexctl find' tells on which of them a panel answers.");
}

QList<PresentDevice> presentDevices(const PortOpening& portOpening) {
    QList<PresentDevice> present;
    for (const DeviceInfo& info : presentPorts())
        present.push_back(
            {info.path, info.description, portOpening ? portOpening(info.path) : std::nullopt});
    return present;
}

QString modeText(unsigned mode) {
    constexpr unsigned kTypeMask = 0170000;
    const QList<QPair<unsigned, char>> types{{0020000, 'c'}, {0060000, 'b'}, {0040000, 'd'},
                                             {0120000, 'l'}, {0010000, 'p'}, {0140000, 's'}};
    QString text(QLatin1Char('-'));
    for (const auto& [type, letter] : types)
        if ((mode & kTypeMask) == type)
            text = QLatin1Char(letter);
    // Owner, group, others; each with its set-id or sticky bit shown in place of x.
    constexpr struct {
        unsigned shift;
        unsigned special;
        char set;
    } kClasses[] = {{6, 04000, 's'}, {3, 02000, 's'}, {0, 01000, 't'}};
    for (const auto& c : kClasses) {
        const unsigned bits = (mode >> c.shift) & 07;
        text += QLatin1Char(bits & 04 ? 'r' : '-');
        text += QLatin1Char(bits & 02 ? 'w' : '-');
        const bool x = bits & 01;
        text += (mode & c.special) ? QLatin1Char(x ? c.set : char(c.set - 'a' + 'A'))
                                   : QLatin1Char(x ? 'x' : '-');
    }
    return text;
}

QString udevRule(const RuleMatch& match, const QString& group) {
    const QString matched =
        match.vendorId && match.productId
            ? QStringLiteral("ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\"")
                  .arg(usbIdText(*match.vendorId), usbIdText(*match.productId))
            : QStringLiteral("KERNEL==\"%1\"").arg(match.kernelName);
    return QStringLiteral("SUBSYSTEM==\"tty\", %1, MODE=\"0660\", GROUP=\"%2\"")
        .arg(matched, group);
}

QString permissionDenied(const QString& device, const DeviceAccess& access,
                         const SerialGroup& serialGroup, const RuleMatch& match) {
    const bool groupMayOpen = (access.mode & 060) == 060 && !isSystemGroup(access.group);
    const QString shown =
        QStringLiteral("%1 %2:%3").arg(modeText(access.mode), access.owner, access.group);
    if (groupMayOpen && access.inGroup && !access.sessionHasGroup)
        return QStringLiteral("You are in group %1, which may open %2, but this session started "
                              "before you were added: log out and in again.")
            .arg(access.group, device);
    if (groupMayOpen && access.inGroup)
        return QStringLiteral("%1 is %2 and this session is in group %3, yet the system refuses "
                              "it: an access list or a security policy may forbid it (getfacl %1 "
                              "shows the list).")
            .arg(device, shown, access.group);
    if (groupMayOpen)
        return QStringLiteral("%1 belongs to group %2. ").arg(device, access.group) +
               joinGroup(access.group);
    const QString said =
        QStringLiteral("%1 is %2, so no group that is safe to join may read and write it.")
            .arg(device, shown);
    if (match.kernelName.startsWith(QLatin1String("pts/")))
        return said + QStringLiteral(" It is a pseudo-terminal, which udev does not manage: the "
                                     "program that made it decides who may open it.");
    return said + ruleAdvice(serialGroup, match);
}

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

QList<OpenHolder> openHolders(const QString& device, const QString& procRoot) {
    QList<OpenHolder> holders;
    struct stat wanted {};
    if (::stat(QFile::encodeName(device).constData(), &wanted) != 0)
        return holders;
    const QDir proc(procRoot);
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && holdsOpen(proc.filePath(entry) + QStringLiteral("/fd"), wanted))
            holders.push_back({pid, commandOf(procRoot, pid)});
    }
    std::sort(holders.begin(), holders.end(),
              [](const OpenHolder& a, const OpenHolder& b) { return a.pid < b.pid; });
    return holders;
}

QString heldOpen(const QString& device, const QList<OpenHolder>& holders) {
    if (holders.isEmpty())
        return QStringLiteral("Another program has %1 open: close it, or choose another port.")
            .arg(device);
    return QStringLiteral("%1 is open in %2, which took no lock on it: close %3, or choose another "
                          "port.")
        .arg(device, namedAll(holders),
             holders.size() == 1 ? QStringLiteral("that program") : QStringLiteral("them"));
}

QString sharedWith(const QString& device, const QList<OpenHolder>& others) {
    if (others.isEmpty())
        return {};
    return QStringLiteral("%1 is also open in %2, which may take the panel's replies: close %3.")
        .arg(device, namedAll(others),
             others.size() == 1 ? QStringLiteral("that program") : QStringLiteral("them"));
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

QString explainOpenFailure(const QString& device, QSerialPort::SerialPortError error,
                           const QString& systemReason, const PortOpening& portOpening,
                           Addressee addressee) {
    if (error == QSerialPort::DeviceNotFoundError || !QFileInfo::exists(device))
        return missingDevice(presentDevices(portOpening), addressee);
    const QByteArray path = QFile::encodeName(device);
    if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        if (const auto access = accessOf(device))
            return permissionDenied(device, *access, serialGroup(), ruleMatchFor(device));
        return {};
    }
    if (const auto holder = lockHolder(device, systemLockFolders()))
        return locked(device, *holder);
    // A terminal program or a modem daemon may hold it without a lock file.
    const QList<OpenHolder> holders = openHolders(device);
    if (!holders.isEmpty() || isBusyReason(systemReason) || error == QSerialPort::OpenError)
        return heldOpen(device, holders);
    return {};
}

} // namespace orvex::portadvice
