#include "Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const orvex::Startup startup(app);
    return app.exec();
}
