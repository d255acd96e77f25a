/*
 * Converts to UTF-8 and back around escapedControls, which does the escaping.
 */
#include "Outside.h"

#include "OutsideText.h"

namespace orvex::panel {

QString outside(const QString& text) {
    return QString::fromStdString(escapedControls(text.toStdString()));
}

} // namespace orvex::panel
