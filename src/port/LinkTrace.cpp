/*
 * Writes the link's bytes and notes to one debug category, each line stamped with the local time.
 */
#include "LinkTrace.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QTime>

namespace orvex {

namespace {

Q_LOGGING_CATEGORY(lcLink, "orvex.link", QtInfoMsg)

} // namespace

void traceBytes(const char* direction, const QString& device, const char* data, qint64 size) {
    if (!lcLink().isDebugEnabled() || size <= 0)
        return;
    // fromRawData() does not copy, so data must stay valid until toHex() has built its own text,
    // e.g. "02 41" for bytes 0x02 0x41.
    qCDebug(lcLink).noquote() << QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))
                              << device << direction
                              << QByteArray::fromRawData(data, size).toHex(' ');
}

void traceNote(const QString& device, const QString& note) {
    if (!lcLink().isDebugEnabled())
        return;
    qCDebug(lcLink).noquote() << QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))
                              << device << note;
}

} // namespace orvex
