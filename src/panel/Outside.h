#pragma once

#include <QString>

namespace orvex::panel {

// Text from outside (a path, an argument, a setting, a system's description) as it is put into
// a message: its control characters, line ends included, escaped.
[[nodiscard]] QString outside(const QString& text);

} // namespace orvex::panel
