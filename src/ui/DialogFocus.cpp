#include "DialogFocus.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace orvex {

DialogFocus::DialogFocus(QWidget* window) : QObject(window), window_(window) {
    qApp->installEventFilter(this);
}

bool DialogFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Hide || !watched->isWidgetType())
        return false;
    const auto* w = static_cast<QWidget*>(watched);
    const bool dialog = w->isWindow() && w != window_ &&
                        (w->windowType() == Qt::Dialog || w->windowType() == Qt::Sheet);
    if (dialog)
        QTimer::singleShot(0, this, &DialogFocus::giveBack);
    return false;
}

void DialogFocus::giveBack() {
    if (!window_ || !window_->isVisible() || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
        return;
    if (QWidget* active = QApplication::activeWindow(); active && active != window_)
        return;
    window_->activateWindow();
    // The window manager may give the window its focus while the dialog is still closing, which
    // Qt hands on to the dialog and so drops: the window then holds the keyboard without being
    // active, and keys reach nothing. Nothing else of the program is active, so it is made so.
    if (!QApplication::activeWindow())
        QApplication::setActiveWindow(window_);
    if (QWidget* focus = window_->focusWidget(); focus && !focus->hasFocus())
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace orvex
