#pragma once

#include <QString>
#include <QVector>

class QWidget;

namespace orvex {

// Every message the user is told goes through this, so tests can record instead of showing a
// modal box.
class MessageSink {
  public:
    enum class Icon { None, Information, Error };
    virtual ~MessageSink() = default;
    // Returns when the user has acknowledged the message (a modal box runs a nested event
    // loop, so timers and port notifications may be handled meanwhile).
    virtual void show(Icon icon, const QString& text, const QString& detail = QString()) = 0;
};

// The program's sink: a modal QMessageBox captioned "ORVEX-01" with an OK button.
class MessageBoxSink : public MessageSink {
  public:
    explicit MessageBoxSink(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void show(Icon icon, const QString& text, const QString& detail = QString()) override;

  private:
    QWidget* parent_;
};

// The tests' sink: remembers every message in order.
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
