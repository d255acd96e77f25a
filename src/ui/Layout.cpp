/*
 * Turns a table of control rows into live Qt widgets and gives lists and fonts their finishing
 * touches. buildControls walks the rows once: create picks the widget class by kind, and the
 * result is named, placed and recorded, so that later rows can stand inside it and callers can
 * fetch it by name. The Qt parent owns each widget; the record holds plain pointers.
 */
#include "Layout.h"

#include "EditableList.h"
#include "TextField.h"
#include "Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>

namespace orvex {
namespace {

QComboBox* shownList(const QString& caption, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->addItem(caption);
    list->setEnabled(false);
    return list;
}

QLineEdit* shownText(const QString& caption, QWidget* parent) {
    auto* text = new QLineEdit(caption, parent);
    text->setEnabled(false);
    return text;
}

QComboBox* combo(QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setEditable(true);
    return list;
}

QWidget* create(Kind kind, const QString& caption, QWidget* parent) {
    switch (kind) {
    case Kind::Panel:
        return new QGroupBox(caption, parent);
    case Kind::Frame:
        return new QFrame(parent);
    case Kind::Option:
        return new QRadioButton(caption, parent);
    case Kind::Check:
        return new QCheckBox(caption, parent);
    case Kind::Label:
        return new QLabel(caption, parent);
    case Kind::Text:
        return new TextField(caption, parent);
    case Kind::Button:
        return new QPushButton(caption, parent);
    case Kind::List:
        return new EditableList(parent);
    case Kind::Combo:
        return combo(parent);
    case Kind::ShownList:
        return shownList(caption, parent);
    case Kind::ShownText:
        return shownText(caption, parent);
    }
    // Reached only by a value outside the enum, since each kind returns above.
    return new QWidget(parent);
}

} // namespace

void nameList(QWidget* list, const QString& name) {
    list->setAccessibleName(name); // what other platforms read
    // The text field a screen reader lands in after an arrow key, for its Where Am I.
    if (auto* combo = qobject_cast<QComboBox*>(list); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
    // Belongs to the list's parent and is named after the list: cbbAutoAckTime gets
    // cbbAutoAckTimeName.
    auto* label = new QLabel(name, list->parentWidget());
    label->setObjectName(list->objectName() + QLatin1String("Name"));
    label->setBuddy(list);
    label->hide();
}

QWidget* BuiltControls::find(const char* name) const {
    // Compares the characters, as equal names may lie at different addresses; of two rows with one
    // name, the first is found.
    for (const auto& [n, w] : widgets_)
        if (std::strcmp(n, name) == 0)
            return w;
    qFatal("no control %s in the table", name);
}

BuiltControls buildControls(QWidget* root, std::span<const ControlRow> rows) {
    BuiltControls built;
    built.widgets_.reserve(rows.size());
    for (const ControlRow& row : rows) {
        QWidget* parent = row.parent ? built.find(row.parent) : root;
        QWidget* w = create(row.kind, QLatin1String(row.caption), parent);
        w->setObjectName(QLatin1String(row.name));
        // Counted from the parent's corner: OptNo at left 240 in Frame6 at 1320 stands 1560 twips
        // into the editor.
        w->setGeometry(twRect(row.left, row.top, row.width, row.height));
        // Keeps the name's pointer, not a copy, so the table's strings must outlive the result.
        built.widgets_.emplace_back(row.name, w);
    }
    return built;
}

QFont semiCondensed(QFont font) {
    font.setStretch(QFont::SemiCondensed);
    // QFontInfo gives the family actually matched, which may differ from the one requested.
    const QString condensed = QFontInfo(font).family() + QStringLiteral(" Condensed");
    if (QFontDatabase::families().contains(condensed))
        font.setFamily(condensed);
    return font;
}

} // namespace orvex
