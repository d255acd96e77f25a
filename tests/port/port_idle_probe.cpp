// What the port costs while the link is idle: opens the port the argument names (e.g. COM7),
// sends one read request, as a transfer does, and then leaves it open with the event loop
// running for the given seconds; "-" opens none. wine-port-idle.sh counts the process's wake-ups
// meanwhile.
#include "Frames.h"
#include "NotifyingPort.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

using namespace orvex;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: port_idle_probe DEVICE SECONDS\n");
        return 2;
    }
    const QString device = QString::fromLocal8Bit(argv[1]);
    std::unique_ptr<NotifyingPort> port = makeSerialPort([device](int) { return device; });
    QTimer::singleShot(QString::fromLocal8Bit(argv[2]).toInt() * 1000, &app,
                       &QCoreApplication::quit);
    if (device == QStringLiteral("-")) // no port: what an idle Qt program costs
        return app.exec();
    const PortResult opened = port->open(1);
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", opened.detail().c_str());
        return 1;
    }
    const PortResult sent = port->send(BuildReadRequest());
    if (!sent.ok()) {
        std::fprintf(stderr, "%s\n", sent.detail().c_str());
        return 1;
    }
    return app.exec();
}
