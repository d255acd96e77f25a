/*
 * Checks that a text is fit to be a legend or a site text, and words what differs between two
 * panel records. plainTextRefusal walks the text once, code point by code point, and returns the
 * first obstacle as a phrase, or nothing. recordDifferences lists the site's fields in the order
 * of kSiteFields and then the legends by input number, while recordDiffers compares the same two
 * parts whole. No state is kept between calls.
 */
#include "Record.h"

namespace orvex::files {

namespace {

bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || isBidiControl(c);
}

QString quoted(const std::string& text) {
    return text.empty() ? QStringLiteral("none")
                        : QStringLiteral("\u201c%1\u201d").arg(qText(text));
}

QString change(const QString& what, const std::string& a, const std::string& b) {
    return QStringLiteral("%1: %2 \u2192 %3").arg(what, quoted(a), quoted(b));
}

} // namespace

std::optional<QString> plainTextRefusal(const QString& text, std::size_t length) {
    std::size_t characters = 0;
    // i counts UTF-16 units and characters counts code points: a surrogate pair moves i by two but
    // characters by one, so the length limit is in code points.
    for (qsizetype i = 0; i < text.size(); ++i, ++characters) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (text[i].isSurrogate())
            return QStringLiteral("plain text, without half of a surrogate pair");
        if (isControl(c))
            return QStringLiteral("plain text, without the control character U+%1")
                .arg(
                    QString::number(unsigned(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    }
    // Tested after the loop, so a text that is both too long and holds a control character is
    // refused for the control character.
    if (characters > length)
        return QStringLiteral("a text of at most %1 characters").arg(length);
    return std::nullopt;
}

QStringList recordDifferences(const PanelRecord& a, const PanelRecord& b) {
    QStringList out;
    for (const SiteField& f : kSiteFields)
        if (a.site.*f.text != b.site.*f.text)
            out << change(QStringLiteral("site ") + QLatin1String(f.key), a.site.*f.text,
                          b.site.*f.text);
    for (int n = 1; n <= kInputCount; ++n)
        if (a.legend(n) != b.legend(n))
            out << change(QStringLiteral("INPUT %1 legend").arg(n), a.legend(n), b.legend(n));
    return out;
}

QString recordDiffers(const PanelRecord& a, const PanelRecord& b) {
    const bool legends = a.legends != b.legends;
    const bool site = a.site != b.site;
    if (legends && site)
        return QStringLiteral("the legends and the site differ");
    if (legends)
        return QStringLiteral("the legends differ");
    return site ? QStringLiteral("the site differs") : QString();
}

} // namespace orvex::files
