#include "FocusRing.h"

#include "Contrast.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>

#include <vector>

namespace orvex {
namespace {

constexpr int kRingWidth = 2;

// Styles show focus only once the keyboard has moved it; so does the ring.
bool showsFocus(const QStyleOption* option) {
    return (option->state & QStyle::State_HasFocus) &&
           (option->state & QStyle::State_KeyboardFocusChange);
}

// What the ring is drawn over: a control that paints its own background (an option with its
// highlight or face) shows only that; a list or text field its field and the window around it;
// anything else the window and the button face.
std::vector<QColor> backgroundsOf(const QStyleOption* option, const QWidget* widget, bool field) {
    const QPalette& p = option->palette;
    if (widget && widget->autoFillBackground())
        return {p.color(widget->backgroundRole())};
    if (field)
        return {p.color(QPalette::Window), p.color(QPalette::Base)};
    return {p.color(QPalette::Window), p.color(QPalette::Button)};
}

void drawRing(QPainter* painter, const QRect& r, const QStyleOption* option, const QWidget* widget,
              bool field) {
    const std::vector<QColor> backgrounds = backgroundsOf(option, widget, field);
    QColor colour = focusColour(option->palette.color(QPalette::WindowText), backgrounds);
    colour.setAlpha(255);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const int w = kRingWidth;
    painter->fillRect(QRect(r.left(), r.top(), r.width(), w), colour);
    painter->fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), colour);
    painter->fillRect(QRect(r.left(), r.top() + w, w, r.height() - 2 * w), colour);
    painter->fillRect(QRect(r.right() - w + 1, r.top() + w, w, r.height() - 2 * w), colour);
    painter->restore();
}

class FocusRingStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect) {
            // Buttons, options and check boxes get the ring round their whole area, the tab row
            // round the tab (drawControl); the style's own mark goes, as the ring replaces it.
            if (qobject_cast<const QTabBar*>(widget))
                return;
            if (option->state & State_KeyboardFocusChange)
                drawRing(painter, widget ? widget->rect() : option->rect, option, widget, false);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // A text box with a frame of its own; the one inside an editable list has none.
        if (element == PE_PanelLineEdit && showsFocus(option))
            if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
                frame && frame->lineWidth > 0)
                drawRing(painter, option->rect, option, widget, true);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ComboBox && showsFocus(option))
            drawRing(painter, option->rect, option, widget, true);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        // Fusion marks a focused button and tab by a tint of its own, not a focus frame.
        if ((element == CE_TabBarTab || element == CE_PushButton) && showsFocus(option))
            drawRing(painter, option->rect, option, nullptr, false);
    }
};

} // namespace

void useFocusRing() {
    if (dynamic_cast<FocusRingStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new FocusRingStyle(QApplication::style()->name()));
}

} // namespace orvex
