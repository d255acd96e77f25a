#pragma once

#include "ConfigFile.h"

#include <QString>
#include <QStringList>

namespace orvex::files {

// Every difference from `a` to `b`, one line each ("INPUT 17 contact: NO → NC").
[[nodiscard]] QStringList differences(const ConfigFile& a, const ConfigFile& b);

} // namespace orvex::files
