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
    const QFileInfo info(path);
    if (QFile::encodeName(info.fileName()).size() > kMaxNameBytes)
        return QStringLiteral("%1: the name is longer than the %2 bytes a file system takes")
            .arg(path)
            .arg(kMaxNameBytes);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("%1: the folder %2 does not exist").arg(path, folder.filePath());
    // Written anew beside the old one, then renamed into its place.
    QTemporaryFile probe(folder.filePath() + QStringLiteral("/.orvex-XXXXXX"));
    errno = 0;
    if (!probe.open())
        return QStringLiteral("%1: the folder %2 cannot be written: %3")
            .arg(path, folder.filePath(), systemReason(errno, probe));
    if (const std::optional<FileOwner> old = ownerOf(path))
        if (const QString why = cannotKeep(*old); !why.isEmpty())
            return QStringLiteral("%1: not replaced, as %2").arg(path, why);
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
