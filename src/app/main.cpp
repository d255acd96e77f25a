#include "Messages.h"
#include "Placement.h"
#include "PortSettings.h"
#include "Program.h"
#include "QuitOnSignals.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    orvex::quitOnTerminationSignals(app);
    orvex::MessageBoxSink messages;
    const std::unique_ptr<QSettings> store = orvex::openUserSettings();
    orvex::Program program(*store, messages);
    messages.setParent(&program.window());
    program.window().show();
    orvex::keepOnScreen(program.window());
    return app.exec();
}
