#include "Startup.h"

#include "FocusRing.h"
#include "Fonts.h"
#include "Placement.h"
#include "PortSettings.h"
#include "QuitOnTerminationSignals.h"
#include "Recovery.h"
#include "WindowIcon.h"

#include <QApplication>
#include <QSettings>

namespace orvex {

void nameApplication() {
    // Ties the windows to org.orvex01.orvexconfig.desktop: Wayland takes the desktop file name
    // as the app id, X11 the application name as the window class, which the entry's
    // StartupWMClass repeats. Set rather than left to the executable's name, which a symlink
    // could change.
    QCoreApplication::setApplicationName(QStringLiteral("orvex-config"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orvex01.orvexconfig"));
    // The project's, on every system: Windows would otherwise read its own from the file's
    // version resource, in four parts.
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVEX_VERSION));
}

Startup::Startup(QApplication& app) {
    nameApplication();
    QApplication::setWindowIcon(windowIcon());
    // The style first: setting one brings back the system's fonts for menus, message boxes
    // and lists, which the design font then replaces.
    useFocusRing();
    useDesignFont(bundledFontFolder());
    quitOnTerminationSignals(app);
    store_ = openUserSettings();
    program_ = std::make_unique<Program>(*store_, messages_, RecoveryFolder::standardFolder());
    // Before anything else is shown.
    program_->offerRecovery();
    messages_.setParent(&program_->window());
    program_->window().show();
    keepOnScreen(program_->window());
}

// Here, where QSettings is complete.
Startup::~Startup() = default;

} // namespace orvex
