#pragma once

#include <QByteArray>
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

// Checks a text that Qt's parser accepted.
[[nodiscard]] std::optional<JsonProblem> checkStrictJson(const QByteArray& text);

// The byte offset where the value at `path` starts ("/inputs/16/contact", keys unescaped), or
// where its deepest existing parent starts. One pass, nothing kept: a refusal costs no more
// than reading the file once.
[[nodiscard]] qsizetype offsetOfPath(const QByteArray& text, const QString& path);

} // namespace orvex::files
