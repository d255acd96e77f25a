#pragma once

#include "Output.h"
#include "Outside.h"
#include "Session.h"

#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace orvex::ctl {

// What the commands name most.
using files::ConfigFile;
using panel::Outcome;
using panel::outside;
using panel::Session;

// Numbers are read by the rules the window reads its boxes by: digits only, so that "+5" or
// " 5" is refused here as it is there (QString::toInt would take both). Ports likewise, by
// parsePortNumber.
[[nodiscard]] std::optional<int> wholeNumber(const QString& text, int lo, int hi);

// What a panel was read holding that this program does not know, a line each on standard
// error, so that it is not found only inside the file.
void tellUnknown(const ConfigFile& read);

// Words wrapped to lines of at most 80 columns, for a terminal's width.
[[nodiscard]] QString wrapped(const QString& text);

// One command's options and arguments, with those that every command that talks to the panel
// takes, and its help.
struct Command {
    QString name; // as typed after orvexctl
    QCommandLineParser parser;
    QCommandLineOption port{{QStringLiteral("p"), QStringLiteral("port")},
                            QStringLiteral("Port number N, as Com<N> in the window."),
                            QStringLiteral("N")};
    QCommandLineOption device{{QStringLiteral("d"), QStringLiteral("device")},
                              QStringLiteral("The serial device to use."),
                              QStringLiteral("DEVICE")};
    QCommandLineOption quiet{{QStringLiteral("q"), QStringLiteral("quiet")},
                             QStringLiteral("Say nothing while waiting.")};
    QCommandLineOption helpOption{{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options.")};
    // For the commands that read the panel until two replies agree.
    QCommandLineOption once{QStringLiteral("once"),
                            QStringLiteral("Read the panel once, without a second read to "
                                           "confirm the reply.")};

    Command(const QString& command, const QString& description, bool link);

    // Parses, or tells what is wrong; --help exits here. `positional` counts the arguments
    // after the options, or is derived from the options parsed when it is a function.
    bool parse(const QStringList& args, int positional) {
        return parse(args, [positional] { return positional; });
    }
    template <class Count> bool parse(const QStringList& args, Count positional) {
        if (!parser.parse(args)) {
            tell(QStringLiteral("orvexctl: ") + panel::outside(parser.errorText()) +
                 QLatin1Char('\n'));
            return false;
        }
        if (parser.isSet(helpOption)) {
            print(help());
            std::exit(finish(kOk));
        }
        if (parser.positionalArguments().size() != positional()) {
            std::fprintf(stderr, "orvexctl: wrong number of arguments\n\n%s",
                         qUtf8Printable(help()));
            return false;
        }
        return true;
    }
    // Qt names the program by the path it was started by, and not the command.
    [[nodiscard]] QString help() const;
    // The port -p or -d names, or nullopt when they are wrong, told.
    [[nodiscard]] std::optional<panel::PortChoice> choice() const;
    // What a session says while waiting goes to standard error, unless -q.
    [[nodiscard]] panel::Session::Waiting waiting() const;
};

} // namespace orvex::ctl
