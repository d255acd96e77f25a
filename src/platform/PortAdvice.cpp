// Built on POSIX systems only; Windows has its own advice, in PortAdviceWin.
#include "PortAdvice.h"

#include "Descriptors.h"
#include "DeviceInfo.h"
#include "LockFiles.h"
#include "OpenHolders.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvex::portadvice {

namespace {

// Where a rule of the administrator's own goes; read after the system's, so it wins.
const QString kRuleFile = QStringLiteral("/etc/udev/rules.d/99-orvex-serial.rules");

// Joining these gives far more than one device: every file root's group owns, or every
// terminal of every user.
bool isSystemGroup(const QString& group) {
    // permissionDenied sends devices of these groups to the udev rule even where their mode would
    // let the group in.
    return group == QLatin1String("root") || group == QLatin1String("tty");
}

QString joinGroup(const QString& group) {
    return QStringLiteral("Add yourself to it with\n  sudo usermod -aG %1 $USER\nthen log out and "
                          "in again.")
        .arg(group);
}

// Lists the steps in the order they must be carried out: make the group, write and apply the rule,
// then join. Each part starts on a new line because the text is appended to a finished sentence.
QString ruleAdvice(const SerialGroup& serial, const RuleMatch& match) {
    QString text;
    if (!serial.exists)
        text += QStringLiteral("\nMake the group %1 with\n  sudo groupadd --system %1")
                    .arg(serial.name);
    text += QStringLiteral("\nThe standard fix is a udev rule that gives it to group %1. Put this "
                           "line in %2:\n  %3\nthen apply it with\n  sudo udevadm control "
                           "--reload-rules && sudo udevadm trigger --subsystem-match=tty")
                .arg(serial.name, kRuleFile, udevRule(match, serial.name));
    // A group that does not exist comes with inGroup false, so the user is told both to make it
    // and to join it. With membership already in the database but not in the session, only a new
    // login is asked for.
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

struct Membership {
    bool inGroup = false;
    bool sessionHasGroup = false;
};

// Whether the user is listed in group `g`, and whether this session has it.
Membership membershipOf(const group& g) {
    // The two answers come from different places: sessionHasGroup from the running process,
    // inGroup from the user and group databases. They differ after usermod until the next login.
    // `g` may lie in storage that getgrnam and getgrgid reuse, so neither may be called in here.
    Membership m;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> session(std::size_t(std::max(count, 0)));
    if (count > 0 && ::getgroups(count, session.data()) == count)
        m.sessionHasGroup = std::find(session.begin(), session.end(), g.gr_gid) != session.end();
    // The supplementary list need not contain the effective group, so that is checked apart.
    m.sessionHasGroup = m.sessionHasGroup || ::getegid() == g.gr_gid;
    if (const passwd* pw = ::getpwuid(::geteuid())) {
        // A user's primary group is recorded in the passwd entry and usually not in the group's
        // member list, so it is compared by number before the names are searched.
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
        // A group number without a name is shown as the number, and both membership flags stay
        // false.
        access.group = QString::number(st.st_gid);
    }
    return access;
}

// Debian and its kin give serial devices to dialout; some others to uucp.
SerialGroup serialGroup() {
    // The first name that exists wins, so dialout is taken where a system has both.
    for (const char* name : {"dialout", "uucp"}) {
        if (const group* g = ::getgrnam(name)) {
            const Membership m = membershipOf(*g);
            return {QString::fromLatin1(name), true, m.inGroup, m.sessionHasGroup};
        }
    }
    // With neither present, dialout is proposed as a group still to be made; the false after the
    // name is what brings ruleAdvice to its groupadd step.
    return {QStringLiteral("dialout"), false, false, false};
}

RuleMatch ruleMatchFor(const QString& device) {
    RuleMatch match;
    // Links are resolved because udev's KERNEL key compares the kernel's own name: a link to
    // /dev/ttyUSB0 gives "ttyUSB0". Under /dev/ the rest of the path is kept whole, so "pts/3"
    // still has the prefix permissionDenied looks for.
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
    // Both sides are strerror texts in the current locale, so the comparison holds only while the
    // reason was worded in that same locale.
    return reason == QString::fromLocal8Bit(std::strerror(EBUSY)) ||
           reason == QString::fromLocal8Bit(std::strerror(EAGAIN));
}

// The lock file and the device.
constexpr int kFilesToOpenAPort = 2;

QString outOfDescriptors() {
    const std::optional<long> limit = descriptorLimit();
    return QStringLiteral("This program may open no more files: its limit (ulimit -n) is %1. "
                          "Raise it, as with\n  ulimit -n 1024\nthen try again.")
        .arg(limit ? QString::number(*limit) : QStringLiteral("reached"));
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
        // The same device with port 3 is listed as "Com3: ..." for the window and "-p 3: ..."
        // otherwise. A device without a port gets the way to reach it instead.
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
    // Calling an empty std::function throws, so without one the port is simply left unset.
    for (const DeviceInfo& info : presentPorts())
        present.push_back(
            {info.path, info.description, portOpening ? portOpening(info.path) : std::nullopt});
    return present;
}

// Works from the octal values alone. For 0104755 no type in the table matches, so the leading '-'
// stays; the owner's 7 with set-id gives "rws", and the rest "r-xr-x": "-rwsr-xr-x".
QString modeText(unsigned mode) {
    constexpr unsigned kTypeMask = 0170000;
    const QList<QPair<unsigned, char>> types{{0020000, 'c'}, {0060000, 'b'}, {0040000, 'd'},
                                             {0120000, 'l'}, {0010000, 'p'}, {0140000, 's'}};
    QString text(QLatin1Char('-'));
    // The whole type field is compared, not single bits: a block device's 0060000 contains the
    // 0020000 of a character device.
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
        // A special bit without x shows as a capital, as 's' - 'a' + 'A' is 'S': 02660 gives the
        // group "rwS".
        text += (mode & c.special) ? QLatin1Char(x ? c.set : char(c.set - 'a' + 'A'))
                                   : QLatin1Char(x ? 'x' : '-');
    }
    return text;
}

QString udevRule(const RuleMatch& match, const QString& group) {
    // Both ids are needed to match by USB, and such a rule covers every device with that pair,
    // whatever name it gets. The kernel name is the fallback, and ties the rule to that name.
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
    // Both bits must be set: 0660 & 060 is 060 and passes, while 0640 leaves 040 and does not. The
    // cases below then go from the least work for the user to the most, and each relies on those
    // before it having returned.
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
    // Reached when the group lacks read or write, or is a system group, as with "crw--w----
    // root:tty".
    const QString said =
        QStringLiteral("%1 is %2, so no group that is safe to join may read and write it.")
            .arg(device, shown);
    if (match.kernelName.startsWith(QLatin1String("pts/")))
        return said + QStringLiteral(" It is a pseudo-terminal, which udev does not manage: the "
                                     "program that made it decides who may open it.");
    return said + ruleAdvice(serialGroup, match);
}

// Tries the causes in a fixed order, and the first that fits gives the advice: device missing,
// permission refused, descriptors used up, lock file, open holder. Descriptors are checked before
// the last two because those searches open files themselves; with none to spare, a lock file would
// be reported as one this user may not read. An empty result means no cause was recognised.
QString explainOpenFailure(const QString& device, QSerialPort::SerialPortError error,
                           const QString& systemReason, const PortOpening& portOpening,
                           Addressee addressee) {
    // The path is checked too, since an adapter may have been unplugged after the open failed with
    // some other error.
    if (error == QSerialPort::DeviceNotFoundError || !QFileInfo::exists(device))
        return missingDevice(presentDevices(portOpening), addressee);
    const QByteArray path = QFile::encodeName(device);
    // errno is read straight after access, before another call can change it. Only EACCES counts
    // as a matter of permissions; other failures fall through to the later checks.
    if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        // accessOf gives nothing if the device has vanished since the check above, and then no
        // advice is given.
        if (const auto access = accessOf(device))
            return permissionDenied(device, *access, serialGroup(), ruleMatchFor(device));
        return {};
    }
    // QSerialPort tells a lock file it could not open as a permission error, whatever the cause.
    if (spareDescriptors(kFilesToOpenAPort) < kFilesToOpenAPort)
        return outOfDescriptors();
    // A terminal program or a modem daemon may hold it without a lock file.
    const QList<OpenHolder> holders = openHolders(device);
    // A lock file is reported before bare holders because it can name the program that took it;
    // the holders found only tell locked() whether the device is really open.
    if (const auto holder = lockHolder(device, systemLockFolders()))
        return locked(device, *holder, !holders.isEmpty());
    // The holders may be empty here, when only the reason or the error points to another program;
    // heldOpen then speaks of one without naming it.
    if (!holders.isEmpty() || isBusyReason(systemReason) || error == QSerialPort::OpenError)
        return heldOpen(device, holders);
    return {};
}

} // namespace orvex::portadvice
