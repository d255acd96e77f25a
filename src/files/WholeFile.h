#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvex::files {

// Why a file could not be written at `path`, in the system's words; none when it could.
using WriteProblem = std::optional<QString>;

// What can be known before anything is asked of a panel: the folder is there and may be
// written, the name is not too long, and a file there now can be replaced keeping its owner,
// group and mode. Nothing is written.
[[nodiscard]] WriteProblem checkReplaceable(const QString& path);

// Writes `bytes` as the file at `path`, whole or not at all: a new file, given the old one's
// owner, group and mode, takes the old one's place only once complete.
[[nodiscard]] WriteProblem writeWhole(const QString& path, const QByteArray& bytes);

} // namespace orvex::files
