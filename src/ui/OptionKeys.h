#pragma once

class QRadioButton;
class QWidget;

namespace orvex {

// Gives the option groups under `root` (auto-exclusive QRadioButtons that share a parent) the
// keys of native radio groups:
//  - Tab and Shift+Tab into a group land on its selected option, not on the one last focused:
//    the selected option is the group's one Tab stop, so that focus, and with it what a screen
//    reader is told, goes to no other option on the way;
//  - an arrow key selects the next (Down, Right) or previous (Up, Left) enabled option of the
//    group, round the end, with a click, so that the option's own reaction runs;
//  - Space on the selected option leaves it selected, as Qt does already.
// The options are those under `root` at the time of the call.
void useNativeOptionKeys(QWidget* root);

// Where Tab lands in `option`'s group: its selected option, or `option` while none is selected.
[[nodiscard]] QRadioButton* tabStopOf(QRadioButton* option);

// Makes the selected option of `option`'s group its Tab stop again, after a change of the
// selection made with the options' signals blocked (a user's own change does it by itself).
void keepTabOnSelected(QRadioButton* option);

} // namespace orvex
