#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace orvex::test {

// A list of texts written as literals: texts({"NO", "NC"}).
inline QStringList texts(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items)
        out << QString::fromUtf8(i);
    return out;
}

} // namespace orvex::test
