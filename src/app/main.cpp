#include "Messages.h"
#include "Placement.h"
#include "PortSettings.h"
#include "Program.h"
#include "QuitOnSignals.h"

#include <QApplication>
#include <QIcon>
#include <QSettings>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Ties the windows to orvex-config.desktop: Wayland takes the desktop file name as the app
    // id, X11 the application name as the window class, which the entry's StartupWMClass
    // repeats. Set rather than left to the executable's name, which a symlink could change.
    QCoreApplication::setApplicationName(QStringLiteral("orvex-config"));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvex-config"));
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    orvex::quitOnTerminationSignals(app);
    orvex::MessageBoxSink messages;
    const std::unique_ptr<QSettings> store = orvex::openUserSettings();
    orvex::Program program(*store, messages);
    messages.setParent(&program.window());
    program.window().show();
    orvex::keepOnScreen(program.window());
    return app.exec();
}
