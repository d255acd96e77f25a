#pragma once

#include <QAccessible>

class QWidget;

namespace orvex {

// Makes `widget`, a plain widget, read as `role` by screen readers: a page as a named pane, so
// that focus moving into it names it; a notice as a notification. Given before anything asks
// for the widget's accessible interface, which Qt makes once.
void giveAccessibleRole(QWidget* widget, QAccessible::Role role);

} // namespace orvex
