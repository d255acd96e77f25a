#include "AppLink.h"
#include "MainWindow.h"
#include "Messages.h"
#include "PortSettings.h"
#include "QtSerialPort.h"
#include "SetupDialog.h"
#include "ThreadSleeper.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    orvex::MessageBoxSink messages;
    orvex::MainConfigWindow window(messages);
    messages.setParent(&window);

    const std::unique_ptr<QSettings> store = orvex::openUserSettings();
    orvex::PortSettings settings(*store);
    orvex::QtSerialPort port([&settings](int n) { return settings.devicePathForPort(n); });
    orvex::ThreadSleeper sleeper;
    orvex::AppLink link(window, port, sleeper, settings,
                        [&] { orvex::SetupDialog::showOnce(messages, settings, &window); });
    link.listenTo(port);

    window.show();
    return app.exec();
}
