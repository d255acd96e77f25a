#pragma once

#include "ConfigFile.h"

#include <QString>
#include <QStringList>

namespace orvex::files {

enum class SheetFormat { Text, Markdown, Csv };

// A configuration sheet for the commissioning record: the globals, then the 64 inputs.
[[nodiscard]] QString sheet(const ConfigFile& config, SheetFormat format);

// Every difference from `a` to `b`, one line each ("INPUT 17 contact: NO → NC").
[[nodiscard]] QStringList differences(const ConfigFile& a, const ConfigFile& b);

} // namespace orvex::files
