#include "Startup.h"

#include "FocusRing.h"
#include "Fonts.h"
#include "Placement.h"
#include "PortSettings.h"
#include "QuitOnTerminationSignals.h"
#include "WindowIcon.h"

#include <QApplication>
#include <QSettings>

namespace orvex {

Startup::Startup(QApplication& app) {
    // Ties the windows to org.orvex01.orvexconfig.desktop: Wayland takes the desktop file name
    // as the app id, X11 the application name as the window class, which the entry's
    // StartupWMClass repeats. Set rather than left to the executable's name, which a symlink
    // could change.
    QCoreApplication::setApplicationName(QStringLiteral("orvex-config"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orvex01.orvexconfig"));
    QApplication::setWindowIcon(windowIcon());
    useDesignFont(bundledFontFolder());
    useFocusRing();
    quitOnTerminationSignals(app);
    store_ = openUserSettings();
    program_ = std::make_unique<Program>(*store_, messages_);
    messages_.setParent(&program_->window());
    program_->window().show();
    keepOnScreen(program_->window());
}

// Here, where QSettings is complete.
Startup::~Startup() = default;

} // namespace orvex
