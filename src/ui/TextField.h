#pragma once

#include <QLineEdit>

namespace orvex {

// A line edit that clears its selection, as focus leaves it, without telling a screen reader:
// Orca says "Text unselected." for every such deselect of a Qt text box, first thing at the
// control focus moves to. The text is selected again when Tab comes back, which is told.
class TextField : public QLineEdit {
    Q_OBJECT
  public:
    using QLineEdit::QLineEdit;

  protected:
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace orvex
