#include "WholeFile.h"

#include "FileOwnership.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

namespace orvex::files {

namespace {

// No file system here takes a longer name.
constexpr qsizetype kMaxNameBytes = 255;

QString systemReason(int error, const QFileDevice& file) {
    // Qt's own words lose the cause of some failures ("Unknown error" for a full disk).
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : file.errorString();
}

// The file QSaveFile writes for `path`: a link's target, along a chain of links as far as it
// goes (a link to a file not there yet is written there).
QString writtenFile(const QString& path) {
    constexpr int kMaxLinks = 128;
    QFileInfo info(path);
    for (int depth = 0; depth < kMaxLinks && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

} // namespace

FileRead readRegularFile(const QString& path) {
    using Problem = FileRead::Problem;
    const QFileInfo info(path);
    if (!info.exists())
        return {Problem::Missing, QStringLiteral("No such file"), {}};
    if (!info.isFile())
        return {Problem::NotRegular, QStringLiteral("not a regular file"), {}};
    if (info.size() > kMaxConfigFileSize)
        return {Problem::TooBig,
                QStringLiteral("larger than any configuration (%1 bytes)").arg(info.size()),
                {}};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {Problem::Unreadable, f.errorString(), {}};
    // It may have grown since it was looked at.
    QByteArray bytes = f.read(kMaxConfigFileSize + 1);
    if (bytes.size() > kMaxConfigFileSize)
        return {Problem::TooBig, QStringLiteral("larger than any configuration"), {}};
    return {Problem::None, QString(), std::move(bytes)};
}

bool isOtherThanFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

WriteProblem checkReplaceable(const QString& path) {
    const QString target = writtenFile(path);
    // A link is named with what it links to: that is the file written.
    const QString named =
        target == path ? path : QStringLiteral("%1 (a link to %2)").arg(path, target);
    const QFileInfo info(target);
    if (QFile::encodeName(info.fileName()).size() > kMaxNameBytes)
        return QStringLiteral("%1: the name is longer than the %2 bytes a file system takes")
            .arg(named)
            .arg(kMaxNameBytes);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("%1: the folder %2 does not exist").arg(named, folder.filePath());
    // Written anew beside the old one, then renamed into its place.
    QTemporaryFile probe(folder.filePath() + QStringLiteral("/.orvex-XXXXXX"));
    errno = 0;
    if (!probe.open())
        return QStringLiteral("%1: the folder %2 cannot be written: %3")
            .arg(named, folder.filePath(), systemReason(errno, probe));
    if (const std::optional<FileOwner> old = ownerOf(target))
        if (const QString why = cannotKeep(*old); !why.isEmpty())
            return QStringLiteral("%1: not replaced, as %2").arg(named, why);
    // QSaveFile refuses to replace a file of one's own that is read-only, though it could.
    if (info.exists() && !info.isWritable())
        return QStringLiteral("%1: the file is read-only: make it writable (chmod u+w), or "
                              "give another name")
            .arg(named);
    return std::nullopt;
}

WriteProblem writeWhole(const QString& path, const QByteArray& bytes) {
    const std::optional<FileOwner> old = ownerOf(path);
    // Unbuffered, so that a short write (a full disk, a file size limit) is seen here: a
    // buffered flush passes one over, and the shortened file would be committed.
    QSaveFile f(path);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("%1: %2").arg(path, systemReason(errno, f));
    if (old) {
        if (const QString why = giveTo(f.handle(), *old); !why.isEmpty()) {
            f.cancelWriting();
            return QStringLiteral("%1: its owner, group and mode cannot be kept: %2")
                .arg(path, why);
        }
    }
    errno = 0;
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        const int error = errno;
        f.cancelWriting();
        return QStringLiteral("%1: %2").arg(path, systemReason(error, f));
    }
    return std::nullopt;
}

} // namespace orvex::files
