#include "TextField.h"

#include "QuietAside.h"

namespace orvex {

// Focus has already moved on when this runs, so what the box tells of itself is kept back.
void TextField::focusOutEvent(QFocusEvent* event) {
    const QuietAside quiet;
    QLineEdit::focusOutEvent(event);
}

} // namespace orvex
