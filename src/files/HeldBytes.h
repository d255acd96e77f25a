#pragma once

#include "ConfigFile.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvex::files {

// The bytes a configuration stands for: as read, for one read from a panel whose settings are
// still the ones those bytes read as; otherwise the bytes a write of it sends; nullopt when it
// cannot be written.
[[nodiscard]] std::optional<ConfigImage> heldImage(const ConfigFile& config);

// Whether heldImage() is the bytes as read.
[[nodiscard]] bool heldAsRead(const ConfigFile& config);

// What an image byte is, numbered from 1 as on the line ("flash rate", "INPUT 5 delay").
[[nodiscard]] QString byteName(std::size_t index);

// The bytes the two hold apart that their settings do not show, one line each: a code this
// program does not know reads as one it does, so that two configurations can differ there
// alone ("byte 43 (flash rate): 0x19 → 0x07 (not a value this program writes: it reads it as
// 0x19)"). The reserved byte, which nothing reads, is not compared.
[[nodiscard]] QStringList heldDifferences(const ConfigFile& a, const ConfigFile& b);

} // namespace orvex::files
