#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvex::files {

// No configuration comes near this size; a bigger file is refused before it is read.
constexpr qint64 kMaxConfigFileSize = 1 << 20;

// A configuration file's bytes, or why they could not be read: only a regular file, and only
// up to the size cap, so that a device or an endless file chosen by mistake is refused at once.
struct FileRead {
    enum class Problem { None, Missing, NotRegular, TooBig, Unreadable };
    Problem problem = Problem::None;
    QString reason; // "No such file", which the caller tells after the path
    QByteArray bytes;
};
[[nodiscard]] FileRead readRegularFile(const QString& path);

// Why a file could not be written at `path`, in the system's words; none when it could.
using WriteProblem = std::optional<QString>;

// Something other than a regular file stands at `path`: a device, a FIFO, a socket or a folder,
// which a file written there would replace or never reach. Nothing is opened.
[[nodiscard]] bool isOtherThanFile(const QString& path);

// What can be known before anything is asked of a panel: the folder is there and may be
// written, the name is not too long, and a file there now can be replaced keeping its owner,
// group and mode. Nothing is written.
[[nodiscard]] WriteProblem checkReplaceable(const QString& path);

// Writes `bytes` as the file at `path`, whole or not at all: a new file, given the old one's
// owner, group and mode, takes the old one's place only once complete.
[[nodiscard]] WriteProblem writeWhole(const QString& path, const QByteArray& bytes);

} // namespace orvex::files
