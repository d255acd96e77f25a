#include "StrictJson.h"

#include "Hex.h"

#include <QSet>

#include <cstring>

#include <vector>

namespace orvex::files {
namespace {

// A recursive scanner over a text in JSON's grammar. It refuses what RFC 8259 refuses and, when
// given a path, notes where the value at that path, or at its deepest parent met, starts.
class Scanner {
  public:
    Scanner(const QByteArray& text, QStringList target, QSet<QString>* fractional = nullptr)
        : s_(text), target_(std::move(target)), fractional_(fractional) {}

    std::optional<JsonProblem> run() {
        ws();
        value(0);
        if (!problem_) {
            ws();
            if (i_ != s_.size())
                fail(QStringLiteral("the end of the file after the top-level value"));
        }
        return problem_;
    }
    // Where the value at the target path starts, or its deepest parent that the text has.
    qsizetype located() const { return located_; }

  private:
    bool ok() const { return !problem_; }
    void fail(const QString& expected) {
        if (!problem_)
            problem_ = JsonProblem{i_, expected};
    }
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    void ws() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
            ++i_;
    }

    // The value at path components [0, depth) of the current position; `matched` counts how
    // many of them equal the target's.
    void value(int depth) {
        // Only values along the target path match (keys are unique, indices too), so the last
        // one met is the target itself or its deepest parent.
        if (matched_ == depth)
            located_ = i_;
        if (depth > kMaxJsonDepth)
            return fail(QStringLiteral("nesting no deeper than %1").arg(kMaxJsonDepth));
        switch (peek()) {
        case '{':
            return object(depth);
        case '[':
            return array(depth);
        case '"':
            string();
            return;
        default:
            return scalar();
        }
    }

    void enter(int depth, const QString& component) {
        if (matched_ == depth && depth < target_.size() && target_[depth] == component)
            matched_ = depth + 1;
    }
    void leave(int depth) {
        if (matched_ > depth)
            matched_ = depth;
    }

    // The value at path component `component` below `depth`.
    void member(int depth, const QString& component) {
        enter(depth, component);
        if (fractional_)
            path_.push_back(component);
        value(depth + 1);
        if (fractional_)
            path_.pop_back();
        leave(depth);
    }

    // What stands between an object's or an array's opening character and `close`: `item` for
    // each entry, separated by commas, with no comma after the last.
    template <class Item> void entries(char close, Item item) {
        ++i_;
        ws();
        if (peek() == close) {
            ++i_;
            return;
        }
        for (int index = 0; ok(); ++index) {
            ws();
            item(index);
            if (!ok())
                return;
            ws();
            if (peek() == ',') {
                ++i_;
                continue;
            }
            if (peek() == close) {
                ++i_;
                return;
            }
            return fail(QStringLiteral("',' or '%1'").arg(QLatin1Char(close)));
        }
    }

    void object(int depth) {
        QSet<QString> keys;
        entries('}', [&](int) {
            if (peek() != '"')
                return fail(QStringLiteral("a key in double quotes"));
            const qsizetype keyAt = i_;
            const QString key = string();
            if (!ok())
                return;
            if (keys.contains(key)) {
                i_ = keyAt;
                return fail(QStringLiteral("the key \"%1\" only once").arg(key));
            }
            keys.insert(key);
            ws();
            if (peek() != ':')
                return fail(QStringLiteral("':' after the key"));
            ++i_;
            ws();
            member(depth, key);
        });
    }

    void array(int depth) {
        entries(']', [&](int index) { member(depth, QString::number(index)); });
    }

    // The string's text with its escapes undone; a surrogate pair becomes one character.
    QString string() {
        ++i_;
        QByteArray raw;
        QString out;
        const auto flush = [&] {
            out += QString::fromUtf8(raw);
            raw.clear();
        };
        while (ok()) {
            if (i_ >= s_.size()) {
                fail(QStringLiteral("the string's closing '\"'"));
                return out;
            }
            const auto c = static_cast<unsigned char>(s_[i_]);
            if (c == '"') {
                ++i_;
                break;
            }
            if (c < 0x20) {
                fail(QStringLiteral("no control character inside a string (write it "
                                    "as an escape)"));
                return out;
            }
            if (c != '\\') {
                raw += char(c);
                ++i_;
                continue;
            }
            const char e = i_ + 1 < s_.size() ? s_[i_ + 1] : '\0';
            const char* simple = "\"\\/bfnrt";
            const char* to = "\"\\/\b\f\n\r\t";
            if (const char* p = e ? std::strchr(simple, e) : nullptr) {
                raw += to[p - simple];
                i_ += 2;
                continue;
            }
            if (e != 'u') {
                fail(QStringLiteral("one of the escapes \\\" \\\\ \\/ \\b \\f \\n \\r \\t "
                                    "\\uXXXX"));
                return out;
            }
            int code = 0;
            for (int k = 2; k < 6; ++k) {
                const int h = i_ + k < s_.size() ? hexDigitValue(s_[i_ + k]) : -1;
                if (h < 0) {
                    fail(QStringLiteral("four hex digits after \\u"));
                    return out;
                }
                code = code * 16 + h;
            }
            flush();
            out += QChar(char16_t(code));
            i_ += 6;
        }
        flush();
        return out;
    }

    void scalar() {
        for (const char* word : {"true", "false", "null"}) {
            const qsizetype n = qsizetype(std::strlen(word));
            if (s_.mid(i_, n) == word) {
                i_ += n;
                return;
            }
        }
        number();
    }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    void number() {
        const auto digits = [this] {
            const qsizetype start = i_;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9')
                ++i_;
            return i_ - start;
        };
        const qsizetype start = i_;
        if (peek() == '-')
            ++i_;
        if (peek() == '0') {
            ++i_;
            if (peek() >= '0' && peek() <= '9') {
                i_ = start; // told where the number begins
                return fail(QStringLiteral("no leading zero: a number may not begin with 0"));
            }
        } else if (digits() == 0)
            return fail(QStringLiteral("a value"));
        bool whole = true;
        if (peek() == '.') {
            ++i_;
            whole = false;
            if (digits() == 0)
                return fail(QStringLiteral("a digit after '.'"));
        }
        if (peek() == 'e' || peek() == 'E') {
            ++i_;
            whole = false;
            if (peek() == '+' || peek() == '-')
                ++i_;
            if (digits() == 0)
                return fail(QStringLiteral("a digit in the exponent"));
        }
        if (!whole && fractional_)
            fractional_->insert(QLatin1Char('/') + path_.join(QLatin1Char('/')));
    }

    const QByteArray& s_;
    const QStringList target_;
    QSet<QString>* fractional_;
    QStringList path_; // of the value being read, kept only for `fractional_`
    qsizetype i_ = 0;
    int matched_ = 0;
    qsizetype located_ = 0;
    std::optional<JsonProblem> problem_;
};

} // namespace

std::optional<JsonProblem> checkStrictJson(const QByteArray& text, QSet<QString>* fractional) {
    return Scanner(text, {}, fractional).run();
}

qsizetype offsetOfPath(const QByteArray& text, const QString& path) {
    Scanner s(text, path.split(QLatin1Char('/'), Qt::SkipEmptyParts));
    (void)s.run();
    return s.located();
}

} // namespace orvex::files
