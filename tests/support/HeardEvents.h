#pragma once

// What a screen reader is told: every accessibility event the program sends, as the platform's
// bridge would receive it, kept while a HeardEvents lives.

#include <QAccessible>
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace heard {

struct Event {
    QAccessible::Event type;
    QPointer<QObject> object;
    QAccessible::Role role;
    QString name;                 // the object's accessible name when the event was sent
    QAccessible::State changed;   // for StateChanged
    bool focusedWhenSent = false; // the object was the focus widget when the event was sent
};

class HeardEvents {
  public:
    HeardEvents() {
        QAccessible::setActive(true);
        current() = this;
        previous_ = QAccessible::installUpdateHandler(&HeardEvents::take);
    }
    ~HeardEvents() {
        QAccessible::installUpdateHandler(previous_);
        current() = nullptr;
    }
    HeardEvents(const HeardEvents&) = delete;
    HeardEvents& operator=(const HeardEvents&) = delete;

    void clear() { events_.clear(); }
    const QList<Event>& events() const { return events_; }
    // The notices shown: the names of objects of the notification role as they were shown.
    QStringList notices() const {
        QStringList out;
        for (const Event& e : events_)
            if (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification)
                out << e.name;
        return out;
    }
    // Events about anything but the focused control and the notices, which a reader must take
    // in before it speaks again.
    int aside() const {
        int n = 0;
        for (const Event& e : events_)
            if (!e.focusedWhenSent && e.role != QAccessible::Notification)
                ++n;
        return n;
    }
    // Changes of any control's text, caret or selection.
    int textChanges() const {
        int n = 0;
        for (const Event& e : events_)
            n += e.type == QAccessible::TextUpdated || e.type == QAccessible::TextInserted ||
                 e.type == QAccessible::TextRemoved || e.type == QAccessible::TextCaretMoved ||
                 e.type == QAccessible::TextSelectionChanged;
        return n;
    }
    // The events about `object`, in order.
    QList<QAccessible::Event> about(const QObject* object) const {
        QList<QAccessible::Event> out;
        for (const Event& e : events_)
            if (e.object == object)
                out << e.type;
        return out;
    }
    int focusEvents() const {
        int n = 0;
        for (const Event& e : events_)
            n += e.type == QAccessible::Focus;
        return n;
    }

  private:
    static HeardEvents*& current() {
        static HeardEvents* heard = nullptr;
        return heard;
    }
    static void take(QAccessibleEvent* event) {
        HeardEvents* self = current();
        QAccessibleInterface* iface = event->accessibleInterface();
        if (!self || !iface)
            return;
        Event e{event->type(), event->object(), iface->role(), iface->text(QAccessible::Name), {},
                false};
        if (event->type() == QAccessible::StateChanged)
            e.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        e.focusedWhenSent = event->object() && event->object() == QApplication::focusWidget();
        self->events_ << e;
    }

    QAccessible::UpdateHandler previous_ = nullptr;
    QList<Event> events_;
};

} // namespace heard
