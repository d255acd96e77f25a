#pragma once

#include "ConfigModel.h"

#include <QComboBox>

namespace orvex {

// An editable drop-down list whose value is the position the user picked, not its text.
// Typing into it leaves it with no position, even when the typed text equals an entry.
class EditableList : public QComboBox {
    Q_OBJECT
  public:
    explicit EditableList(QWidget* parent = nullptr);

    // Lists with the same entries share one model: there are 65 delay lists.
    void setEntries(QAbstractItemModel* entries);

    Position selectedPosition() const { return selected_; }
    void selectPosition(int position);
    void clearSelection();

  signals:
    // The position changed hands: picked, typed over, or set by the program.
    void positionChanged(orvex::Position position);

  private:
    void onActivated(int index);
    void setSelected(Position p);

    Position selected_;
    bool typed_ = false;
    bool finishingTypedText_ = false;
};

} // namespace orvex
