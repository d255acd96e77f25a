#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w; // replaced by the configuration window
    w.show();
    return app.exec();
}
