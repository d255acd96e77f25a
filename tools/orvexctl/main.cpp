// orvexctl: keep, compare and replay panel configurations, from files and scripts.
#include "Commands.h"
#include "ConsoleText.h"
#include "FileArguments.h"
#include "Output.h"
#include "Outside.h"

#include <QCoreApplication>
#include <QSettings>

#include <array>
#include <cstdio>

using namespace orvex;
using namespace orvex::ctl;

namespace {

// One text serves both as help on standard output and as the explanation after a usage error on
// standard error.
const char* const kUsageText =
    "Usage: orvexctl COMMAND [options] [ARGUMENTS]\n"
    "       orvexctl --version\n"
    "Keeps, compares and replays ORVEX-01 panel configurations.\n"
    "\n"
    "Commands:\n"
    "  ports                  list the serial devices and the Com number that opens each\n"
    "  find [DEVICE...]       look for panels with the read request, which changes nothing\n"
    "  read                   read a panel into a configuration file\n"
    "  write FILE             write a file's configuration to a panel\n"
    "  diff A B               compare two configurations (a file, or 'panel')\n"
    "  show [FILE]            print a commissioning sheet of a file or a panel\n"
    "  set-address NEW        change a panel's bus address\n"
    "  help COMMAND           what a command does and takes\n"
    "\n"
    "'orvexctl COMMAND --help' tells more. A FILE of '-' is standard input or output.\n"
    "Exit status: 0 success, 1 configurations differ, 2 usage error, 3 bad file, 4 port\n"
    "cannot be opened, 5 no or a wrong answer, 6 a file or standard output cannot be written.\n";

struct CommandEntry {
    const char* name; // as typed after orvexctl
    int (*run)(const QStringList& args, PortSettings& settings);
};

// The array size has to match the number of entries: a larger one would leave null entries at the
// end, which run() would still walk. "help" has no entry because main() rewrites it before the
// lookup.
const std::array<CommandEntry, 7> kCommands{{
    {"read", readCommand},
    {"write", writeCommand},
    {"diff", diffCommand},
    {"show", showCommand},
    {"set-address", setAddressCommand},
    {"ports", portsCommand},
    {"find", findCommand},
}};

// Matches the whole name exactly, so neither abbreviations nor another letter case find a command.
// The command's return value is the exit status.
int run(const QString& command, const QStringList& args, PortSettings& settings) {
    for (const CommandEntry& entry : kCommands)
        if (command == QLatin1String(entry.name))
            return entry.run(args, settings);
    tell(QStringLiteral("orvexctl: unknown command %1\n\n").arg(panel::outside(command)) +
         QLatin1String(kUsageText));
    return kUsage;
}

} // namespace

int main(int argc, char** argv) {
    // Before Qt opens anything that could take the closed descriptor's number.
    if (standardOutputWasClosed())
        outputClosedAtStart();
    failWritesToAClosedPipe();
    // Looks at the raw argv, before QCoreApplication turns it into QStrings. Zero means carry on;
    // anything else is the exit status.
    if (const int status = refuseUnreadableArguments(argc, argv))
        return status;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvexctl"));
    writeConsoleTextAsUtf8();
    QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h")) {
        // The program name is args[0], so fewer than two entries means no command was given. That
        // is an error, told on standard error, while help that was asked for goes to standard
        // output and succeeds.
        if (args.size() < 2) {
            std::fputs(kUsageText, stderr);
            return kUsage;
        }
        print(QByteArray(kUsageText));
        return finish(kOk);
    }
    if (args[1] == QLatin1String("--version")) {
        print(QByteArrayLiteral("orvexctl " ORVEX_VERSION "\n"));
        return finish(kOk);
    }
    // "orvexctl help write" is "orvexctl write --help".
    if (args[1] == QLatin1String("help")) {
        if (args.size() == 2) {
            print(QByteArray(kUsageText));
            return finish(kOk);
        }
        // Words after the command name are dropped. The --help and --version checks above have
        // already passed, so "help --version" ends up as an unknown command.
        args = QStringList{args[0], args[2], QStringLiteral("--help")};
    }
    // The program name stays in front: "orvexctl write a.cfg" leaves "write" as the command and
    // "orvexctl", "a.cfg" as its arguments.
    const QString command = args.takeAt(1);
    // Declared before settings, which is built on it, so that it is destroyed after it.
    const std::unique_ptr<QSettings> store = openUserSettings();
    PortSettings settings(*store);
    return finish(run(command, args, settings));
}
