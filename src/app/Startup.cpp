#include "Startup.h"

#include "Placement.h"
#include "PortSettings.h"
#include "QuitOnSignals.h"

#include <QApplication>
#include <QIcon>
#include <QSettings>

// Outside any namespace, as Qt requires. The call also links the icons in: this library is
// static, and nothing else refers to them.
static void initResources() {
    Q_INIT_RESOURCE(orvex_config);
}

namespace orvex {

Startup::Startup(QApplication& app) {
    // Ties the windows to orvex-config.desktop: Wayland takes the desktop file name as the app
    // id, X11 the application name as the window class, which the entry's StartupWMClass
    // repeats. Set rather than left to the executable's name, which a symlink could change.
    QCoreApplication::setApplicationName(QStringLiteral("orvex-config"));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvex-config"));
    initResources();
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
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
