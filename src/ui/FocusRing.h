#pragma once

namespace orvex {

// Makes the application's style draw keyboard focus as a solid ring, two pixels wide, round
// the whole focused control (the tab on view, on the tab row), in a colour that contrasts at
// least 3:1 with what it is drawn on: the option's own colour, highlight or button face, a
// list's field and the window. Styles draw it faint (Fusion at about 1.5:1 on the highlight).
// Everything else is left to the style in use. Call once the application exists, before
// windows are created.
void useFocusRing();

} // namespace orvex
