#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvex::files {

// What a lenient parser lets through and a strict reading of JSON refuses (raw control
// characters and unknown escapes in strings, a key twice in one object, nesting no
// configuration needs), with the byte offset where it stands.
struct JsonProblem {
    qsizetype offset = 0;
    QString expected;
};

// Deeper than any configuration is nested; also bounds the scanner's recursion.
constexpr int kMaxJsonDepth = 16;

// Checks a text that Qt's parser accepted. `fractional`, when given, gets the path of every
// number written with a fraction or an exponent ("/inputs/3/delaySeconds"): Qt reads 1.0, 1e2
// and 0.99999999999999999 as whole numbers, which a field of whole numbers must not take.
[[nodiscard]] std::optional<JsonProblem> checkStrictJson(const QByteArray& text,
                                                         QSet<QString>* fractional = nullptr);

// The byte offset where the value at `path` starts ("/inputs/16/contact", keys unescaped), or
// where its deepest existing parent starts. One pass, nothing kept: a refusal costs no more
// than reading the file once.
[[nodiscard]] qsizetype offsetOfPath(const QByteArray& text, const QString& path);

} // namespace orvex::files
