#include "Notices.h"

#include "AccessibleRole.h"

#include <QTimer>

namespace orvex {

Notices::Notices(QWidget* parent) : QWidget(parent) {
    // A notice reads as the notification it is, with its text as its name.
    giveAccessibleRole(this, QAccessible::Notification);
    setObjectName(QStringLiteral("notices"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Nothing to see: the notice is for screen readers, which need it shown to speak it.
    setGeometry(0, 0, 1, 1);
    hide();
}

void Notices::say(const QString& text) {
    if (text.isEmpty())
        return;
    if (pending_.isEmpty())
        QTimer::singleShot(0, this, &Notices::showPending);
    pending_ << text;
}

void Notices::showPending() {
    const QString text = pending_.join(QStringLiteral(". "));
    pending_.clear();
    hide();
    setAccessibleName(text);
    show();
    emit said(text);
}

} // namespace orvex
