/*
 * Reads who owns an existing regular file, judges whether this process could give a replacement
 * the same user and group, and puts them on the new file's descriptor. What ownerOf fills in
 * serves both later steps: cannotKeep words a refusal from it, and giveTo applies its numbers. In
 * both of those an empty string means there is no obstacle.
 */
#include "FileOwnership.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvex {

std::optional<FileOwner> ownerOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // The mask drops the file type but keeps the set-id and sticky bits: 0100640 becomes 0640.
    FileOwner o{st.st_uid, st.st_gid, unsigned(st.st_mode) & 07777u, {}, {}};
    const passwd* pw = ::getpwuid(st.st_uid);
    o.userName = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(st.st_uid);
    const group* gr = ::getgrgid(st.st_gid);
    o.groupName = gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(st.st_gid);
    return o;
}

QString cannotKeep(const FileOwner& owner, unsigned user, const QList<unsigned>& groups) {
    if (user == 0)
        return {};
    // Root's own file is replaced as root; anyone else's by its owner too.
    if (owner.user != user && owner.user == 0)
        return QStringLiteral("it belongs to root, and a file written in its place would be "
                              "yours: replace it as root");
    if (owner.user != user)
        return QStringLiteral("it belongs to user %1, and a file written in its place would be "
                              "yours: replace it as %1 or as root")
            .arg(owner.userName);
    if (!groups.contains(owner.group))
        return QStringLiteral("its group is %1, which you are not in, and a file written in its "
                              "place could not keep it")
            .arg(owner.groupName);
    return {};
}

QString cannotKeep(const FileOwner& owner) {
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> ids(std::size_t(std::max(count, 0)));
    // getgroups may leave the effective group out, so it goes in first.
    QList<unsigned> groups{unsigned(::getegid())};
    if (count > 0 && ::getgroups(count, ids.data()) == count)
        for (const gid_t g : ids)
            groups << unsigned(g);
    return cannotKeep(owner, unsigned(::geteuid()), groups);
}

QString giveTo(int fd, const FileOwner& owner) {
    // Changing the owner can clear the set-id bits, so the mode must come last.
    if (::fchown(fd, uid_t(owner.user), gid_t(owner.group)) != 0 ||
        ::fchmod(fd, mode_t(owner.mode)) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

} // namespace orvex
