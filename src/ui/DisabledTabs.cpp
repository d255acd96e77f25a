#include "DisabledTabs.h"

#include "Contrast.h"

#include <QTabBar>

#include <array>

namespace orvex {

void fadeDisabledTabs(QTabBar& tabs) {
    QPalette p = tabs.palette();
    // A tab is drawn on the window or on the button face, depending on the style.
    const std::array<QColor, 2> backgrounds{p.color(QPalette::Disabled, QPalette::Window),
                                            p.color(QPalette::Disabled, QPalette::Button)};
    // Styles take a tab's text from one of these roles.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role,
                   fadedToward(p.color(QPalette::Disabled, role), backgrounds, kDisabledContrast));
    tabs.setPalette(p);
}

} // namespace orvex
