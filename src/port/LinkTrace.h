#pragma once

#include <QString>
#include <QtGlobal>

namespace orvex {

// The link's trace of the bytes each way, for when something goes wrong: off unless asked for
// with QT_LOGGING_RULES="orvex.link.debug=true".
void traceBytes(const char* direction, const QString& device, const char* data, qint64 size);
// A line of its own in the same trace, e.g. "dropped 4 echoed bytes".
void traceNote(const QString& device, const QString& note);

} // namespace orvex
