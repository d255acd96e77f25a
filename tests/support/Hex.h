#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <cctype>
#include <cstdint>
#include <span>
#include <vector>

namespace orvex::test {

// The bytes as Qt holds them, for writing to a port or a process.
inline QByteArray toByteArray(std::span<const std::uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Lower-case hex, the separator between bytes ('\0' for none): a failed comparison then shows
// which byte differs.
inline QByteArray hex(std::span<const std::uint8_t> bytes, char separator = ' ') {
    return toByteArray(bytes).toHex(separator);
}

// Bytes from hex digits, with any spaces between them. QByteArray::fromHex skips what is not a
// digit, so a slip in a test's literal would quietly make another frame; this refuses it.
// The same type as the link's Bytes, so that tests of the configuration alone can use it too.
inline std::vector<std::uint8_t> fromHex(QByteArrayView digits) {
    QByteArray packed;
    for (char c : digits) {
        if (c == ' ')
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            qFatal("fromHex: '%c' in \"%.*s\" is not a hex digit", c, int(digits.size()),
                   digits.data());
        packed += c;
    }
    if (packed.size() % 2 != 0)
        qFatal("fromHex: \"%.*s\" has an odd number of digits", int(digits.size()), digits.data());
    const QByteArray raw = QByteArray::fromHex(packed);
    return std::vector<std::uint8_t>(raw.begin(), raw.end());
}

} // namespace orvex::test
