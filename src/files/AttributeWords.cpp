/*
 * Makes wordText()'s words QStrings, by length, as string_view promises no terminator.
 */
#include "AttributeWords.h"

namespace orvex::files {

QString wordString(Attribute a, Word w) {
    const std::string_view t = wordText(a, w);
    return QString::fromLatin1(t.data(), qsizetype(t.size()));
}

} // namespace orvex::files
