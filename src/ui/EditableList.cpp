#include "EditableList.h"

#include "QuietAside.h"
#include "TextField.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

#include <optional>

namespace orvex {
namespace {

QCompleter* placeholderCompleter() {
    static QPointer<QCompleter> shared;
    if (!shared)
        shared = new QCompleter(QCoreApplication::instance());
    return shared;
}

} // namespace

EditableList::EditableList(QWidget* parent) : QComboBox(parent) {
    // Our own edit, so our slot sees editingFinished before the combo's: the combo would
    // otherwise turn a typed text that matches an entry into a pick of that entry.
    auto* edit = new TextField(this);
    // Any completer stops the combo from building its default one, the costliest part of an
    // editable combo; completing typed text is not wanted here anyway, so it is removed again.
    edit->setCompleter(placeholderCompleter());
    connect(edit, &QLineEdit::editingFinished, this, [this] { finishingTypedText_ = typed_; });
    setLineEdit(edit);
    edit->setCompleter(nullptr);
    connect(edit, &QLineEdit::editingFinished, this, [this] { finishingTypedText_ = false; });
    connect(edit, &QLineEdit::textEdited, this, [this] {
        typed_ = true;
        emit positionChanged(std::nullopt);
    });
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, &EditableList::onActivated);
}

namespace {

// Passes undo and redo on to the window's shortcuts.
bool leftToTheWindow(QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->matches(QKeySequence::Undo) && !key->matches(QKeySequence::Redo))
        return false;
    event->ignore();
    return true;
}

} // namespace

// Undo and redo are the window's, whose history holds every change of the list: the text's own
// undo would change what is shown behind the state's back. The list has focus for its text, to
// which it hands its keys directly.
bool EditableList::event(QEvent* event) {
    return leftToTheWindow(event) || QComboBox::event(event);
}

// Up, Down, Page Up and Page Down step through the entries of a closed list.
void EditableList::keyPressEvent(QKeyEvent* event) {
    const bool step = event->modifiers() == Qt::NoModifier &&
                      (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                       event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown);
    if (!step || unit_.isEmpty())
        return QComboBox::keyPressEvent(event);
    const int before = currentIndex();
    {
        const QuietAside quiet(true);
        QComboBox::keyPressEvent(event);
        // As a drop-down list of the platform leaves it: typing replaces the entry.
        lineEdit()->selectAll();
    }
    if (currentIndex() != before && currentIndex() >= 0)
        emit stepped(currentText() + u' ' + unit_);
}

void EditableList::onActivated(int index) {
    if (finishingTypedText_)
        return;
    typed_ = false;
    emit positionChanged(index >= 0 ? Position(index) : Position());
}

void EditableList::setEntries(const QStringList& entries) {
    const QSignalBlocker quiet(this);
    addItems(entries);
    setCurrentIndex(-1); // an editable combo's text follows its index, also to empty
}

Position EditableList::selectedPosition() const {
    if (typed_ || currentIndex() < 0)
        return std::nullopt;
    return currentIndex();
}

void EditableList::showPosition(Position p) {
    const QSignalBlocker quiet(this);
    // A change drawn on the focused list (an undo from inside it) is told by what made it; its
    // text stays selected, as after an arrow key, so that leaving it says nothing either.
    const bool focused = hasFocus();
    std::optional<QuietAside> unheard;
    if (focused)
        unheard.emplace(true);
    if (p && *p >= 0 && *p < count()) {
        typed_ = false;
        setCurrentIndex(*p); // restores the entry's text also when the index was current
    } else if (!typed_) {
        setCurrentIndex(-1);
    }
    if (focused)
        lineEdit()->selectAll();
}

} // namespace orvex
