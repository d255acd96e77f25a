#include "AppLink.h"
#include "MainWindow.h"
#include "Messages.h"
#include "QtSerialPort.h"
#include "SetupDialog.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    orvex::MessageBoxSink messages;
    orvex::MainConfigWindow window(messages);
    messages.setParent(&window);

    orvex::QtSerialPort port;
    orvex::ThreadSleeper sleeper;
    orvex::AppLink link(window, port, sleeper,
                        [&] { orvex::SetupDialog::showOnce(messages, &window); });
    link.listenTo(port);

    window.show();
    return app.exec();
}
