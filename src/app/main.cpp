#include "Startup.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kHelp =
    "Usage: orvex-config [Qt options]\n"
    "Reads, edits and writes the configuration of an ORVEX-01 alarm annunciator panel over a\n"
    "serial port, in one window.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "It takes no other options of its own, only those of every Qt program, such as\n"
    "-platform NAME. orvexctl(1) keeps and compares configurations from the command line.\n";

QtMessageHandler passOn = nullptr;
QStringList heldPlatformMessages;

// Qt ends with qFatal, which aborts, when no platform plugin starts: without a display, most
// often. That is said in one line with an exit status instead, and the plugins' own warnings
// about it, held while the application starts, are dropped with it.
void whileStarting(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs("orvex-config: needs a graphical session, and none could be opened "
                   "(DISPLAY or WAYLAND_DISPLAY names none that answers)\n",
                   stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (context.category && std::strncmp(context.category, "qt.qpa.", 7) == 0) {
        heldPlatformMessages << qFormatLogMessage(type, context, message);
        return;
    }
    passOn(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    // Described before Qt starts, so that they need no display, as for any program on the PATH.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("orvex-config %s\n", ORVEX_VERSION);
            return 0;
        }
    }
    passOn = qInstallMessageHandler(whileStarting);
    QApplication app(argc, argv);
    qInstallMessageHandler(passOn);
    for (const QString& held : heldPlatformMessages)
        std::fprintf(stderr, "%s\n", qPrintable(held));
    heldPlatformMessages.clear();
    const orvex::Startup startup(app);
    return app.exec();
}
