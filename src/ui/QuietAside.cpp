#include "QuietAside.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

namespace orvex {
namespace {

int depth = 0;
int alsoFocus = 0; // the scopes open that keep back the focused control's changes too
QAccessible::UpdateHandler previous = nullptr;

bool isChange(QAccessible::Event type) {
    switch (type) {
    case QAccessible::StateChanged:
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
    case QAccessible::ValueChanged:
    case QAccessible::TextUpdated:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextAttributeChanged:
        return true;
    default:
        return false;
    }
}

// Passes the event on as if no handler of ours were installed: to the one before, or to the
// platform's bridge.
void take(QAccessibleEvent* event) {
    if (QuietAside::keptBack(*event))
        return;
    QAccessible::installUpdateHandler(previous);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&take);
}

} // namespace

bool QuietAside::keptBack(const QAccessibleEvent& event) {
    const QObject* object = event.object();
    if (!isChange(event.type()) || !object || !object->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(object);
    const QWidget* focus = QApplication::focusWidget();
    return alsoFocus > 0 || !focus || (widget != focus && !focus->isAncestorOf(widget));
}

QuietAside::QuietAside(bool focusToo) : alsoFocus_(focusToo) {
    alsoFocus += alsoFocus_;
    if (depth++ == 0)
        previous = QAccessible::installUpdateHandler(&take);
}

QuietAside::~QuietAside() {
    alsoFocus -= alsoFocus_;
    if (--depth == 0)
        QAccessible::installUpdateHandler(previous);
}

} // namespace orvex
