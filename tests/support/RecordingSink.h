#pragma once

#include "Messages.h"

#include <QStringList>
#include <QVector>

namespace orvex {

// A sink for tests and benchmarks: remembers every message in order, and shows none.
class RecordingSink : public MessageSink {
  public:
    struct Message {
        Icon icon;
        QString text;
        QString detail;
    };
    void show(Icon icon, const QString& text, const QString& detail = QString()) override {
        messages.push_back({icon, text, detail});
    }
    QStringList texts() const {
        QStringList t;
        for (const Message& m : messages)
            t << m.text;
        return t;
    }
    QVector<Message> messages;
};

} // namespace orvex
