#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvex {

// Who a file belongs to and who may use it, as a new file written in its place must keep it: a
// backup readable by group adm alone must not become everyone's, nor the writer's own.
struct FileOwner {
    unsigned user = 0;
    unsigned group = 0;
    unsigned mode = 0; // the permission bits
    QString userName;  // for the user, e.g. "nobody"; the number where there is no name
    QString groupName;
};

// The file's owner, group and mode; none where the file is not there, and none on Windows,
// where a new file takes its folder's permissions.
[[nodiscard]] std::optional<FileOwner> ownerOf(const QString& path);

// Why a process of user `user`, in groups `groups`, cannot give a new file `owner`'s user and
// group; empty when it can (root always can; others only their own files, and groups they are
// in).
[[nodiscard]] QString cannotKeep(const FileOwner& owner, unsigned user,
                                 const QList<unsigned>& groups);
// The same for this process.
[[nodiscard]] QString cannotKeep(const FileOwner& owner);

// Gives the open file `fd` the owner's user, group and mode; the system's reason when it cannot.
[[nodiscard]] QString giveTo(int fd, const FileOwner& owner);

} // namespace orvex
