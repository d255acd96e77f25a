#pragma once

#include "ConfigFile.h"

#include <QString>

#include <variant>

namespace orvex::ctl {

// An argument that the system's encoding (UTF-8) cannot read, such as a file name with a byte
// that is no part of a UTF-8 character, is refused, saying which: taken with U+FFFD in place of
// that byte, it would name another file. kOk, or the status to leave with, told.
[[nodiscard]] int refuseUnreadableArguments(int argc, const char* const* argv);

// A FILE argument's configuration: standard input for "-", up to the size cap; otherwise a
// regular file as the window reads one. Or the status to leave with, told.
[[nodiscard]] std::variant<files::ConfigFile, int> load(const QString& path);

// Where a file may be written: standard output, a new path, or a regular file that can be
// replaced keeping its owner. Checked before the panel is asked, so that nothing is read for
// nothing, and never a device. kOk, or the status to leave with.
[[nodiscard]] int writable(const QString& path);

// What a read keeps of the file it is saved over: its site and legends, which no panel holds,
// and what to tell once the read is saved ("kept the legends of ..."); nothing for standard
// output or a new file. An old file that is not a configuration keeps nothing, and says so.
struct Kept {
    PanelRecord record;
    QString told;
};
[[nodiscard]] Kept keptOver(const QString& path);

// Writes the configuration to the path (standard output when empty or "-"); the old file stays
// whole unless the new one is complete. kOk, or the status to leave with.
[[nodiscard]] int save(const files::ConfigFile& config, const QString& path);

} // namespace orvex::ctl
