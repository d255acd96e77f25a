#pragma once

class QWidget;

namespace orvex {

// Gives the option groups under `root` (auto-exclusive QRadioButtons that share a parent) the
// keys of native radio groups:
//  - Tab and Shift+Tab into a group land on its selected option, not on the one last focused;
//  - an arrow key selects the next (Down, Right) or previous (Up, Left) enabled option of the
//    group, round the end, with a click, so that the option's own reaction runs;
//  - Space on the selected option leaves it selected, as Qt does already.
// The options are those under `root` at the time of the call.
void useNativeOptionKeys(QWidget* root);

} // namespace orvex
