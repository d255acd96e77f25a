#pragma once

class QTabBar;

namespace orvex {

// Draws the disabled tabs of `tabs` in a grey that contrasts at most kDisabledContrast with the
// tab row, so that they are not taken for enabled ones. Fusion's own grey is already that faint;
// Windows' grey text, under its font engine's greys, is not. Enabled tabs keep the style's text.
void fadeDisabledTabs(QTabBar& tabs);

} // namespace orvex
