#include "MainWindow.h"
#include "Messages.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    orvex::MessageBoxSink messages;
    orvex::MainConfigWindow window(messages);
    messages.setParent(&window);
    window.show();
    return app.exec();
}
