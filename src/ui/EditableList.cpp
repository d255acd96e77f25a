#include "EditableList.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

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
    auto* edit = new QLineEdit(this);
    // Any completer stops the combo from building its default one, the costliest part of an
    // editable combo; completing typed text is not wanted here anyway, so it is removed again.
    edit->setCompleter(placeholderCompleter());
    connect(edit, &QLineEdit::editingFinished, this, [this] { finishingTypedText_ = typed_; });
    setLineEdit(edit);
    edit->setCompleter(nullptr);
    connect(edit, &QLineEdit::editingFinished, this, [this] { finishingTypedText_ = false; });
    connect(edit, &QLineEdit::textEdited, this, [this] {
        typed_ = true;
        setSelected(std::nullopt);
    });
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, &EditableList::onActivated);
}

void EditableList::onActivated(int index) {
    if (finishingTypedText_)
        return;
    typed_ = false;
    setSelected(index >= 0 ? Position(index) : Position());
}

void EditableList::setSelected(Position p) {
    const bool changed = p != selected_;
    selected_ = p;
    if (changed)
        emit positionChanged(p);
}

void EditableList::setEntries(QAbstractItemModel* entries) {
    setModel(entries);
    setSelected(std::nullopt);
}

void EditableList::selectPosition(int position) {
    if (position < 0 || position >= count())
        return;
    typed_ = false;
    setSelected(position);
    setCurrentIndex(position);
    setEditText(itemText(position)); // also when the index was already current
}

void EditableList::clearSelection() {
    typed_ = false;
    setSelected(std::nullopt);
    setCurrentIndex(-1);
    setEditText(QString());
}

} // namespace orvex
