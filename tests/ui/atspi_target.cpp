// The main window and the Setup dialog, shown until SIGTERM, for atspi-names.py to read over
// AT-SPI as a screen reader does. It leaves on the signal as the program does, so that its
// settings folder is removed.
#include "MainWindow.h"
#include "PortSettings.h"
#include "QuitOnTerminationSignals.h"
#include "RecordingSink.h"
#include "SetupDialog.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    orvex::quitOnTerminationSignals(app);
    QTemporaryDir home;
    QSettings store(home.filePath(QStringLiteral("s.conf")), QSettings::IniFormat);
    orvex::PortSettings settings(store);
    orvex::RecordingSink messages;
    orvex::MainConfigWindow window(messages);
    // Every page's inputs, as after a visit to each, so that the walk reaches them all.
    for (int n = 1; n <= orvex::kInputCount; ++n)
        window.editor(n);
    window.show();
    orvex::SetupDialog setup(messages, settings, &window);
    setup.show();
    return QApplication::exec();
}
