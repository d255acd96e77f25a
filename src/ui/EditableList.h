#pragma once

#include "ConfigModel.h"

#include <QComboBox>

namespace orvex {

// An editable drop-down list whose value is the position the user picked, not its text.
// Typing into it leaves it with no position, even when the typed text equals an entry. The
// position it shows comes from its owner (showPosition()); what it tells is what the user did.
class EditableList : public QComboBox {
    Q_OBJECT
  public:
    explicit EditableList(QWidget* parent = nullptr);

    void setEntries(const QStringList& entries);
    // What the entries count ("seconds"), said with the entry an arrow key steps to.
    void setUnit(const QString& unit) { unit_ = unit; }

    // The position on view: the current entry, or none while the text is typed or empty.
    Position selectedPosition() const;
    // Shows the position given, or an empty text. A text the user typed is kept when there is
    // no position to show: it is the user's own, and stands for no position already.
    void showPosition(Position p);

  signals:
    // The user picked an entry or typed over the text.
    void positionChanged(orvex::Position position);
    // An arrow key stepped to another entry: the entry and its unit, as a screen reader is to
    // say them ("0.4 seconds"). The text's own change is not told, so that it is said once.
    void stepped(const QString& said);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void onActivated(int index);

    QString unit_;
    bool typed_ = false;
    bool finishingTypedText_ = false;
};

} // namespace orvex
