// Built on POSIX systems only: Windows tells a port in use without its holder (PortAdviceWin).
#include "OpenHolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include <sys/stat.h>

namespace orvex::portadvice {

namespace {

QString named(const OpenHolder& h) {
    return QStringLiteral("%1 (pid %2)")
        .arg(h.command.isEmpty() ? QStringLiteral("a program") : h.command)
        .arg(h.pid);
}

// Joins the names as a sentence does: three give "a, b and c", one stands alone. The list must not
// be empty, since takeLast needs an entry; both callers return early when it is.
QString namedAll(const QList<OpenHolder>& holders) {
    QStringList names;
    for (const OpenHolder& h : holders)
        names << named(h);
    const QString last = names.takeLast();
    return names.isEmpty() ? last
                           : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// Whether `st` is the file `device` names: a device by its number, anything else by its inode.
bool sameFile(const struct stat& st, const struct stat& device) {
    // The type is compared first because a character and a block device may carry the same number.
    if ((st.st_mode & S_IFMT) != (device.st_mode & S_IFMT))
        return false;
    if (S_ISCHR(device.st_mode) || S_ISBLK(device.st_mode))
        return st.st_rdev == device.st_rdev;
    // An inode number is unique only within its file system, so both must match.
    return st.st_dev == device.st_dev && st.st_ino == device.st_ino;
}

// A folder this user may not list yields no entries, and so false. QDir::System is needed for
// links that lead to devices, which the listing would otherwise drop.
bool holdsOpen(const QString& fdFolder, const struct stat& device) {
    // stat() follows each descriptor's link to what it has open, whatever name it was opened by.
    for (const QString& fd :
         QDir(fdFolder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat st {};
        // A descriptor closed since the listing makes stat fail and is passed over.
        if (::stat(QFile::encodeName(fdFolder + QLatin1Char('/') + fd).constData(), &st) == 0 &&
            sameFile(st, device))
            return true;
    }
    return false;
}

} // namespace

QString commandOf(const QString& procRoot, qint64 pid) {
    QFile comm(QStringLiteral("%1/%2/comm").arg(procRoot).arg(pid));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll().trimmed());
    // Its first argument, less the folder, where comm cannot be read.
    QFile cmdline(QStringLiteral("%1/%2/cmdline").arg(procRoot).arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    // NUL bytes separate the arguments, so "/usr/bin/minicom", NUL, "-D" gives "minicom". An empty
    // file gives an empty name.
    const QByteArray first = cmdline.readAll().split('\0').value(0);
    return QFileInfo(QString::fromLocal8Bit(first)).fileName();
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
        // Entries that are not numbers, such as "self", are skipped; "self" would list this
        // process a second time.
        if (isPid && holdsOpen(proc.filePath(entry) + QStringLiteral("/fd"), wanted))
            holders.push_back({pid, commandOf(procRoot, pid)});
    }
    // The folder listing is in name order, which puts "1000" before "999"; this makes it numeric.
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
    // Unlike heldOpen, which follows a refused open, this has nothing to report when no other
    // holder was found.
    if (others.isEmpty())
        return {};
    return QStringLiteral("%1 is also open in %2, which may take the panel's replies: close %3.")
        .arg(device, namedAll(others),
             others.size() == 1 ? QStringLiteral("that program") : QStringLiteral("them"));
}

} // namespace orvex::portadvice
