#pragma once

#include "Hex.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <cstdint>
#include <span>
#include <string>

namespace orvex::test {

// The bytes as Qt holds them, for writing to a port or a process.
inline QByteArray toByteArray(std::span<const std::uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Lower-case hex, the separator between bytes ('\0' for none): a failed comparison then shows
// which byte differs.
inline QByteArray hex(std::span<const std::uint8_t> bytes, char separator = ' ') {
    return QByteArray::fromStdString(orvex::toHex(bytes, separator));
}

// Bytes from hex digits, with any spaces between them; a test's literal with a slip in it stops
// the test instead of making another frame.
inline Bytes bytesFromHex(QByteArrayView digits) {
    std::string packed;
    for (char c : digits)
        if (c != ' ')
            packed += c;
    const std::optional<Bytes> bytes = orvex::fromHex(packed);
    if (!bytes)
        qFatal("bytesFromHex: \"%.*s\" is not pairs of hex digits", int(digits.size()),
               digits.data());
    return *bytes;
}

} // namespace orvex::test
