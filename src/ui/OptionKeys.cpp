#include "OptionKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QRadioButton>

#include <algorithm>

namespace orvex {
namespace {

// The options of the group of `option`, in the order they were created, which is the order of
// their table rows.
QList<QRadioButton*> optionsOf(const QRadioButton* option) {
    QList<QRadioButton*> group;
    for (QObject* sibling : option->parent()->children())
        if (auto* b = qobject_cast<QRadioButton*>(sibling); b && b->autoExclusive())
            group << b;
    return group;
}

// Those that an arrow key can move to.
QList<QRadioButton*> groupOf(const QRadioButton* option) {
    QList<QRadioButton*> group = optionsOf(option);
    group.removeIf([](const QRadioButton* b) {
        return !b->isEnabled() || !b->isVisibleTo(b->parentWidget());
    });
    return group;
}

QRadioButton* selectedOf(const QList<QRadioButton*>& group) {
    for (QRadioButton* b : group)
        if (b->isChecked())
            return b;
    return nullptr;
}

// Which way an arrow key moves through a group: 1, -1, or 0 for any other key.
int stepOf(const QKeyEvent* key) {
    if (key->modifiers() & ~Qt::KeypadModifier)
        return 0;
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        return 1;
    case Qt::Key_Up:
    case Qt::Key_Left:
        return -1;
    default:
        return 0;
    }
}

class NativeOptionKeys : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Not a static_cast: a button being destroyed still sends events, as a plain QWidget.
        auto* option = qobject_cast<QRadioButton*>(watched);
        if (!option)
            return false;
        if (event->type() == QEvent::KeyPress)
            return keyPress(option, static_cast<QKeyEvent*>(event));
        return false;
    }

  private:
    // Qt moves by geometry and stops at a row's end; native groups go by order, round the end.
    static bool keyPress(QRadioButton* option, const QKeyEvent* key) {
        const int step = stepOf(key);
        if (step == 0 || !option->autoExclusive())
            return false;
        const QList<QRadioButton*> group = groupOf(option);
        const qsizetype at = group.indexOf(option);
        if (at < 0 || group.size() < 2)
            return true;
        QRadioButton* next = group[(at + step + group.size()) % group.size()];
        next->click(); // selected before it takes focus, so that focus stays on it
        next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
};

} // namespace

QRadioButton* tabStopOf(QRadioButton* option) {
    QRadioButton* selected = selectedOf(optionsOf(option));
    return selected ? selected : option;
}

void keepTabOnSelected(QRadioButton* option) {
    const QList<QRadioButton*> group = optionsOf(option);
    QRadioButton* selected = selectedOf(group);
    for (QRadioButton* b : group) {
        const Qt::FocusPolicy policy =
            !selected || b == selected ? Qt::StrongFocus : Qt::ClickFocus;
        if (b->focusPolicy() != policy)
            b->setFocusPolicy(policy);
    }
    // Focus left on an option the selection moved away from goes with it, also while a box
    // covers the window: the window gives focus back to where it was, and Qt makes the option
    // that takes focus the group's Tab stop.
    const QWidget* focused = option->window()->focusWidget();
    const bool inGroup = std::any_of(group.cbegin(), group.cend(),
                                     [focused](const QWidget* b) { return b == focused; });
    if (selected && focused != selected && inGroup)
        selected->setFocus(Qt::OtherFocusReason);
}

void useNativeOptionKeys(QWidget* root) {
    auto* keys = new NativeOptionKeys(root);
    for (QRadioButton* option : root->findChildren<QRadioButton*>()) {
        option->installEventFilter(keys);
        keepTabOnSelected(option);
        QObject::connect(option, &QAbstractButton::toggled, option,
                         [option] { keepTabOnSelected(option); });
    }
}

} // namespace orvex
