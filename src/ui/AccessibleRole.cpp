/*
 * Keeps the role as a dynamic property on the widget, which a factory reads back when Qt asks for
 * its accessible interface.
 */
#include "AccessibleRole.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace orvex {
namespace {

constexpr char kRole[] = "orvexAccessibleRole";

QAccessibleInterface* withRole(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(kRole);
    // Null passes the widget on to Qt's other factories.
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object),
                                 static_cast<QAccessible::Role>(role.toInt()));
}

} // namespace

void giveAccessibleRole(QWidget* widget, QAccessible::Role role) {
    // A static's initialiser runs once, so later calls install no second factory.
    static const bool installed = (QAccessible::installFactory(withRole), true);
    (void)installed;
    widget->setProperty(kRole, int(role));
}

} // namespace orvex
