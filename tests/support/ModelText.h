#pragma once

#include "ConfigModel.h"

#include <QString>
#include <QStringList>

// An input's five attributes as the words the user sees, "NO MANUAL BUZZER SINGLE FAULT".
inline QString wordsText(const orvex::InputWords& w) {
    QStringList out;
    for (const orvex::Attribute a : orvex::kAttributes) {
        const std::string_view t = orvex::wordText(a, w.word(a));
        out << QString::fromLatin1(t.data(), qsizetype(t.size()));
    }
    return out.join(u' ');
}

// The value of one attribute that its word names; the word must be one of its two.
inline orvex::Word wordOf(orvex::Attribute a, const char* text) {
    return orvex::parseWord(a, text).value();
}
