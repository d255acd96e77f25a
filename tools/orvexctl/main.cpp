// orvexctl: keep, compare and replay panel configurations, from files and scripts.
#include "BusAddress.h"
#include "ConfigFile.h"
#include "ConsoleText.h"
#include "DeviceInfo.h"
#include "Encoding.h"
#include "Numbers.h"
#include "PortPlatform.h"
#include "Report.h"
#include "Session.h"
#include "Sheet.h"
#include "TerminationSignals.h"
#include "WholeFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

using namespace orvex;
using namespace orvex::ctl;
using namespace orvex::files;

namespace {

// Exit statuses: each kind of failure has its own, so that scripts can tell them apart.
enum Exit {
    kOk = 0,
    kDiffer = 1,
    kUsage = 2,
    kBadFile = 3,
    kNoPort = 4,
    kNoAnswer = 5,
    kCannotWrite = 6,
};

// Why writing standard output first failed (a full disk, a closed pipe), kept for the check
// at exit: errno by then may say something else.
int gOutputError = 0;

void print(const QByteArray& bytes) {
    if (std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) !=
            std::size_t(bytes.size()) &&
        gOutputError == 0)
        gOutputError = errno;
}

void print(const QString& text) {
    print(text.toUtf8());
}

int fail(int status, const QString& text);

// What was printed must have reached standard output: a full disk or a closed pipe is a
// failure, not a success with a truncated sheet. Every way out that printed goes through here.
int finish(int status) {
    if (std::fflush(stdout) != 0 && gOutputError == 0)
        gOutputError = errno;
    if ((gOutputError != 0 || std::ferror(stdout)) && (status == kOk || status == kDiffer))
        return fail(kCannotWrite, QStringLiteral("standard output: %1")
                                      .arg(QString::fromLocal8Bit(std::strerror(gOutputError))));
    return status;
}

// Numbers are read by the rules the window reads its boxes by: digits only, so that "+5" or
// " 5" is refused here as it is there (QString::toInt would take both). Ports likewise, by
// parsePortNumber.
std::optional<int> wholeNumber(const QString& text, int lo, int hi) {
    return parseWholeNumber(text.toStdString(), lo, hi);
}

int fail(int status, const QString& text) {
    tell(QStringLiteral("orvexctl: ") + text + QLatin1Char('\n'));
    return status;
}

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

// Words wrapped to lines of at most 80 columns, for a terminal's width.
QString wrapped(const QString& text) {
    constexpr qsizetype kWidth = 80;
    QString out;
    qsizetype lineLength = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (lineLength > 0 && lineLength + 1 + word.size() > kWidth) {
            out += QLatin1Char('\n');
            lineLength = 0;
        } else if (lineLength > 0) {
            out += QLatin1Char(' ');
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
    }
    return out;
}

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

    Command(const QString& command, const QString& description, bool link) : name(command) {
        parser.setApplicationDescription(wrapped(description));
        // Not addHelpOption(): its --help-all would list Qt's options, of which orvexctl has none.
        parser.addOption(helpOption);
        if (link) {
            parser.addOption(port);
            parser.addOption(device);
            parser.addOption(quiet);
        }
    }
    // Parses, or tells what is wrong; --help exits here. `positional` counts the arguments
    // after the options, or is derived from the options parsed when it is a function.
    bool parse(const QStringList& args, int positional) {
        return parse(args, [positional] { return positional; });
    }
    template <class Count> bool parse(const QStringList& args, Count positional) {
        if (!parser.parse(args)) {
            tell(QStringLiteral("orvexctl: ") + outside(parser.errorText()) + QLatin1Char('\n'));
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
    QString help() const {
        QString text = parser.helpText();
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        const QString first = text.left(end);
        const qsizetype options = first.indexOf(QLatin1String(" [options]"));
        return QStringLiteral("Usage: orvexctl ") + name + first.mid(options) + text.mid(end);
    }
    std::optional<PortChoice> choice() {
        PortChoice c;
        // An unset variable in a script must not fall back on the stored port.
        if (parser.isSet(device) && parser.value(device).isEmpty()) {
            std::fprintf(stderr, "orvexctl: -d takes a device, not an empty text\n");
            return std::nullopt;
        }
        if (parser.isSet(device) && parser.isSet(port)) {
            std::fprintf(stderr, "orvexctl: -p and -d name a port each; give one of them\n");
            return std::nullopt;
        }
        c.device = parser.value(device);
        if (parser.isSet(port)) {
            const std::optional<int> n = parsePortNumber(parser.value(port));
            if (!n) {
                std::fprintf(stderr, "orvexctl: -p takes a port number from %d to %d\n",
                             kMinPortNumber, kMaxPortNumber);
                return std::nullopt;
            }
            c.number = *n;
        }
        return c;
    }
};

int exitFor(const Outcome& o) {
    if (o.ok())
        return kOk;
    if (!o.refused.isEmpty())
        return fail(kBadFile, o.refused);
    if (o.signal != 0) {
        fail(128 + o.signal, QStringLiteral("stopped by signal %1 (%2); the port is closed")
                                 .arg(o.signal)
                                 .arg(QString::fromLocal8Bit(signalName(o.signal))));
        if (o.framesSent)
            std::fprintf(stderr, "The write's frames had already left: the panel may now hold "
                                 "part of the new configuration. Read it (orvexctl read), or "
                                 "write again.\n");
        return 128 + o.signal;
    }
    // The window's box says "Invalid Port Number."; here the detail names the port and why.
    const QString text = isPortFailure(o.message) ? QStringLiteral("the port cannot be opened")
                                                  : QString::fromUtf8(messageText(o.message));
    tell(QStringLiteral("orvexctl: ") + text + QLatin1Char('\n'));
    if (!o.detail.isEmpty())
        tell(o.detail + QLatin1Char('\n'));
    if (isPortFailure(o.message))
        return kNoPort;
    return o.message == LinkMessage::InvalidAddress ? kUsage : kNoAnswer;
}

// Standard input for "-", up to the size cap; otherwise a regular file as the window reads one.
std::variant<QByteArray, int> readInput(const QString& path) {
    if (path != QLatin1String("-")) {
        FileRead r = readRegularFile(path);
        if (r.problem == FileRead::Problem::None)
            return std::move(r.bytes);
        QString told = outside(path) + QStringLiteral(": ") + outside(r.reason);
        if (r.problem == FileRead::Problem::NotRegular)
            told += QStringLiteral(" (a device needs -d)");
        return fail(kBadFile, told);
    }
    QFile f;
    if (!f.open(stdin, QIODevice::ReadOnly))
        return fail(kBadFile, QStringLiteral("standard input: %1").arg(outside(f.errorString())));
    // A pipe gives what it holds at each read; read on until the end or past the cap.
    QByteArray text;
    while (text.size() <= kMaxConfigFileSize) {
        const QByteArray part = f.read(kMaxConfigFileSize + 1 - text.size());
        if (part.isEmpty())
            break;
        text += part;
    }
    if (text.size() > kMaxConfigFileSize)
        return fail(kBadFile, QStringLiteral("standard input: larger than any configuration"));
    return text;
}

std::variant<ConfigFile, int> load(const QString& path) {
    auto text = readInput(path);
    if (const int* status = std::get_if<int>(&text))
        return *status;
    auto parsed = fromJson(std::get<QByteArray>(text),
                           path == QLatin1String("-") ? QStringLiteral("-") : path);
    if (const auto* e = std::get_if<FileError>(&parsed))
        return fail(kBadFile, e->text());
    return std::get<ConfigFile>(parsed);
}

// Where a file may be written: standard output, a new path, or a regular file that can be
// replaced keeping its owner. Checked before the panel is asked, so that nothing is read for
// nothing, and never a device. kOk, or the status to leave with.
int writable(const QString& path) {
    if ((path.isEmpty() || path == QLatin1String("-")) && gOutputError != 0)
        return fail(kCannotWrite, QStringLiteral("standard output: %1")
                                      .arg(QString::fromLocal8Bit(std::strerror(gOutputError))));
    if (path.isEmpty() || path == QLatin1String("-"))
        return kOk;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return fail(
            kUsage,
            QStringLiteral("%1: not a regular file; -o takes a file or '-'").arg(outside(path)));
    // The problem names the path, and its folder, as given: escaped whole, as one line.
    if (const WriteProblem problem = checkReplaceable(path))
        return fail(kCannotWrite, outside(*problem));
    return kOk;
}

// The old file stays whole unless the new one is complete.
int save(const ConfigFile& config, const QString& path) {
    const QByteArray json = toJson(config);
    if (path.isEmpty() || path == QLatin1String("-")) {
        print(json); // checked with everything else printed, before the exit
        return kOk;
    }
    if (const WriteProblem problem = writeWhole(path, json))
        return fail(kCannotWrite, outside(*problem));
    return kOk;
}

int readCommand(const QStringList& args, PortSettings& settings) {
    Command c(QStringLiteral("read"),
              QStringLiteral("Reads a panel's whole configuration into a file (standard output "
                             "without -o)."),
              true);
    const QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The file to write."),
                                    QStringLiteral("FILE")};
    c.parser.addOption(output);
    c.parser.addOption(c.once);
    if (!c.parse(args, 0))
        return kUsage;
    const auto choice = c.choice();
    if (!choice)
        return kUsage;
    if (const int status = writable(c.parser.value(output)))
        return status;
    Session session(settings, *choice, c.parser.isSet(c.quiet));
    ConfigFile config;
    const Outcome o = session.read(config, c.parser.isSet(c.once));
    if (!o.ok())
        return exitFor(o);
    return save(config, c.parser.value(output));
}

int writeCommand(const QStringList& args, PortSettings& settings) {
    Command c(QStringLiteral("write"),
              QStringLiteral("Writes a file's configuration to the panel at the file's address."),
              true);
    const QCommandLineOption address{QStringLiteral("address"),
                                     QStringLiteral("Write to address A instead."),
                                     QStringLiteral("A")};
    const QCommandLineOption verify{QStringLiteral("verify"),
                                    QStringLiteral("Read the panel back and compare.")};
    c.parser.addOption(address);
    c.parser.addOption(verify);
    c.parser.addOption(c.once);
    c.parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The configuration."));
    if (!c.parse(args, 1))
        return kUsage;
    const auto choice = c.choice();
    if (!choice)
        return kUsage;
    auto loaded = load(c.parser.positionalArguments()[0]);
    if (const int* status = std::get_if<int>(&loaded))
        return *status;
    const ConfigFile& config = std::get<ConfigFile>(loaded);
    int to = config.address;
    if (c.parser.isSet(address)) {
        // Any byte, as the window sends whatever the panel last answered from.
        const std::optional<int> given = wholeNumber(c.parser.value(address), 0, kMaxAddressByte);
        if (!given)
            return fail(
                kUsage,
                QStringLiteral("--address takes a whole number from 0 to %1").arg(kMaxAddressByte));
        to = *given;
    }
    if (!c.parser.isSet(c.quiet))
        for (const QString& note : shownOtherwise(config.model))
            tell(QStringLiteral("orvexctl: written as held: ") + outside(note) + QLatin1Char('\n'));
    Session session(settings, *choice, c.parser.isSet(c.quiet));
    const Outcome sent = session.write(config, static_cast<std::uint8_t>(to));
    if (!sent.ok())
        return exitFor(sent);
    if (!c.parser.isSet(verify))
        return kOk;
    ConfigFile back;
    const Outcome read = session.read(back, c.parser.isSet(c.once));
    if (!read.ok())
        return exitFor(read);
    // The same comparison as "diff FILE panel", with the address the write went to.
    ConfigFile written = config;
    written.address = to;
    if (const QStringList diff = differences(written, back); !diff.isEmpty()) {
        for (const QString& d : diff)
            tell(d + QLatin1Char('\n'));
        return fail(kNoAnswer,
                    QStringLiteral("the panel holds another configuration than was written"));
    }
    if (!c.parser.isSet(c.quiet))
        std::fprintf(stderr, "Verified: the panel holds what was written.\n");
    return kOk;
}

int diffCommand(const QStringList& args, PortSettings& settings) {
    Command c(QStringLiteral("diff"),
              QStringLiteral("Compares two configurations, each a file or 'panel' (read from the "
                             "port given). Exit status 0 when equal, 1 when they differ."),
              true);
    c.parser.addPositionalArgument(QStringLiteral("A"), QStringLiteral("A file, or panel."));
    c.parser.addPositionalArgument(QStringLiteral("B"), QStringLiteral("A file, or panel."));
    if (!c.parse(args, 2))
        return kUsage;
    const auto choice = c.choice();
    if (!choice)
        return kUsage;
    ConfigFile sides[2];
    for (int i = 0; i < 2; ++i) {
        const QString what = c.parser.positionalArguments()[i];
        if (what == QLatin1String("panel")) {
            Session session(settings, *choice, c.parser.isSet(c.quiet));
            const Outcome o = session.read(sides[i]);
            if (!o.ok())
                return exitFor(o);
            continue;
        }
        auto loaded = load(what);
        if (const int* status = std::get_if<int>(&loaded))
            return *status;
        sides[i] = std::get<ConfigFile>(loaded);
    }
    const QStringList diff = differences(sides[0], sides[1]);
    for (const QString& d : diff)
        print(d + QLatin1Char('\n'));
    // Said apart from the differences, which alone go to standard output.
    if (diff.isEmpty() && !c.parser.isSet(c.quiet))
        std::fprintf(stderr, "same\n");
    return diff.isEmpty() ? kOk : kDiffer;
}

std::optional<SheetFormat> sheetFormat(const QString& name) {
    const QList<QPair<QString, SheetFormat>> formats{
        {QStringLiteral("text"), SheetFormat::Text},
        {QStringLiteral("markdown"), SheetFormat::Markdown},
        {QStringLiteral("csv"), SheetFormat::Csv},
        {QStringLiteral("html"), SheetFormat::Html}};
    for (const auto& [n, f] : formats)
        if (n == name)
            return f;
    return std::nullopt;
}

int showCommand(const QStringList& args, PortSettings& settings) {
    Command c(QStringLiteral("show"),
              QStringLiteral("Prints the commissioning sheet of a configuration: a file, or "
                             "'panel' (read from the port given). With -p or -d and no FILE, "
                             "the panel is read."),
              true);
    const QCommandLineOption format{
        QStringLiteral("format"),
        QStringLiteral("text (the default), markdown, csv (one table, a row an input) or html "
                       "(one page to print)."),
        QStringLiteral("FORMAT"), QStringLiteral("text")};
    c.parser.addOption(format);
    c.parser.addOption(c.once);
    c.parser.addPositionalArgument(QStringLiteral("FILE"),
                                   QStringLiteral("The configuration: a file, '-' or panel."),
                                   QStringLiteral("[FILE]"));
    const auto portGiven = [&c] { return c.parser.isSet(c.port) || c.parser.isSet(c.device); };
    if (!c.parse(args,
                 [&] { return c.parser.positionalArguments().isEmpty() && portGiven() ? 0 : 1; }))
        return kUsage;
    const std::optional<SheetFormat> chosen = sheetFormat(c.parser.value(format));
    if (!chosen)
        return fail(kUsage, QStringLiteral("--format is text, markdown, csv or html"));
    const QString what = c.parser.positionalArguments().value(0, QStringLiteral("panel"));
    SheetOrigin origin{QString(), QDateTime::currentDateTime(),
                       QStringLiteral("orvexctl " ORVEX_VERSION)};
    ConfigFile config;
    if (what == QLatin1String("panel")) {
        const auto choice = c.choice();
        if (!choice)
            return kUsage;
        if (const int status = writable(QString()))
            return status;
        Session session(settings, *choice, c.parser.isSet(c.quiet));
        const Outcome o = session.read(config, c.parser.isSet(c.once));
        if (!o.ok())
            return exitFor(o);
        origin.source =
            QStringLiteral("panel at address %1 on %2").arg(config.address).arg(session.portName());
    } else {
        if (portGiven())
            return fail(kUsage, QStringLiteral("-p and -d are for the panel: give 'panel' or no "
                                               "FILE to read it"));
        auto loaded = load(what);
        if (const int* status = std::get_if<int>(&loaded))
            return *status;
        config = std::get<ConfigFile>(loaded);
        origin.source = what == QLatin1String("-")
                            ? QStringLiteral("standard input")
                            : QStringLiteral("file ") + QFileInfo(what).absoluteFilePath();
    }
    print(render(commissioningSheet(config, origin), *chosen));
    return kOk;
}

int setAddressCommand(const QStringList& args, PortSettings& settings) {
    Command c(QStringLiteral("set-address"),
              QStringLiteral("Changes the panel's bus address to NEW (1 to 247), as \"Change\" in "
                             "the window."),
              true);
    const QCommandLineOption from{QStringLiteral("from"),
                                  QStringLiteral("The panel's address now (default 1)."),
                                  QStringLiteral("A"), QStringLiteral("1")};
    c.parser.addOption(from);
    c.parser.addPositionalArgument(QStringLiteral("NEW"), QStringLiteral("The new address."));
    if (!c.parse(args, 1))
        return kUsage;
    const auto choice = c.choice();
    if (!choice)
        return kUsage;
    // Refused with the words the window uses for its boxes.
    const QString next = c.parser.positionalArguments()[0];
    const auto to = parseNewBusAddress(next.toStdString());
    if (!to)
        return exitFor(Outcome{LinkMessage::InvalidAddress,
                               QString::fromStdString(newBusAddressRefusal()), QString()});
    const std::optional<int> now = wholeNumber(c.parser.value(from), 0, kMaxAddressByte);
    if (!now)
        return exitFor(
            Outcome{LinkMessage::InvalidAddress,
                    QStringLiteral("--from takes a whole number from 0 to %1").arg(kMaxAddressByte),
                    QString()});
    Session session(settings, *choice, c.parser.isSet(c.quiet));
    const int status = exitFor(session.changeAddress(static_cast<std::uint8_t>(*now), *to));
    // The frame has left, but a panel answers an address change with nothing.
    if (status == kOk && !c.parser.isSet(c.quiet))
        std::fprintf(stderr,
                     "Sent. The panel does not confirm an address change: 'orvexctl read' shows "
                     "the address it now answers from.\n");
    return status;
}

// The Com number that opens a device in the window, or "-".
QString comFor(const PortSettings& settings, const QString& device) {
    const std::optional<int> n = settings.portOpening(device);
    return n ? QStringLiteral("Com%1").arg(*n) : QStringLiteral("-");
}

// Adds a device unless a name of it is there already.
void addOnce(QStringList& devices, const QString& device) {
    if (std::none_of(devices.begin(), devices.end(),
                     [&](const QString& d) { return d == device || sameDevice(d, device); }))
        devices << device;
}

// What `ports` lists: the ports the system lists, then the devices bound to a Com number that
// are there, which the system's list may not hold (a pseudo-terminal, a by-id name).
QList<DeviceInfo> listedPorts(const PortSettings& settings) {
    const QList<DeviceInfo> present = presentPorts();
    QList<DeviceInfo> listed = present;
    QStringList paths;
    for (const DeviceInfo& p : present)
        paths << p.path;
    for (const auto& [n, device] : settings.boundDevices()) {
        const qsizetype before = paths.size();
        if (deviceExists(device))
            addOnce(paths, device);
        if (paths.size() > before)
            listed << deviceInfo(device, present);
    }
    return listed;
}

// One port that find asks, read until two replies agree (or once); a panel is found only where
// they did and the point count read is one the panel has.
struct Probe {
    std::unique_ptr<Session> session;
    ConfigFile read;
    ReplyVote vote;
    bool decided = false;
    bool panel = false;

    // Takes a read that has ended, and starts another where one is due; true once decided.
    bool decide(bool once) {
        if (decided || !session->done())
            return decided;
        const bool answered = session->outcome().ok();
        const bool agreed = answered && (once || vote.agrees(*session->lastReply()));
        if (answered && !agreed && !vote.exhausted()) {
            session->startRead(read);
            return false;
        }
        decided = true;
        panel = agreed && read.readImage &&
                pointCountOf((*read.readImage)[image::kPointCount]).has_value();
        return true;
    }
};

// Panels answer the read request whatever their address, so it finds them; it changes nothing
// on a panel, and nothing else is sent.
int findCommand(const QStringList& args, PortSettings& settings) {
    Command c(QStringLiteral("find"),
              QStringLiteral("Looks for panels: sends the read request, and only the read request "
                             "(never a write), to each port that 'orvexctl ports' lists and each "
                             "/dev/serial/by-id, ttyUSB and ttyACM device, or to each DEVICE "
                             "named, all at once, and lists the ports on which a panel "
                             "answered, with its address, its point count and the Com number "
                             "that opens the port in the window. A port is listed only when two "
                             "of its replies agree (--once: one) and give a point count a panel "
                             "has."),
              false);
    c.parser.addOption(c.once);
    c.parser.addPositionalArgument(QStringLiteral("DEVICE"), QStringLiteral("A port to try."),
                                   QStringLiteral("[DEVICE...]"));
    if (!c.parse(args, [&] { return c.parser.positionalArguments().size(); }))
        return kUsage;
    QStringList devices = c.parser.positionalArguments();
    if (devices.isEmpty()) {
        for (const DeviceInfo& port : listedPorts(settings))
            addOnce(devices, port.path);
        for (const QString& name : serialDeviceNames())
            addOnce(devices, name);
    }
    const bool once = c.parser.isSet(c.once);
    // Every port at once, with the pauses as timers: a silent port takes the read's whole time
    // limit, and the others' replies are taken meanwhile.
    std::vector<Probe> probes(std::size_t(devices.size()));
    for (qsizetype i = 0; i < devices.size(); ++i) {
        Probe& p = probes[std::size_t(i)];
        p.session = std::make_unique<Session>(settings, PortChoice{std::nullopt, devices[i]}, true,
                                              Session::Pauses::InTheEventLoop);
        p.session->startRead(p.read);
    }
    const StopRequests stops;
    const auto decideAll = [&] {
        bool all = true;
        for (Probe& p : probes)
            all = p.decide(once) && all;
        return all;
    };
    while (!decideAll() && stops.signal() == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (stops.signal() != 0) {
        for (const Probe& p : probes)
            p.session->stop(stops.signal());
        return fail(128 + stops.signal(), QStringLiteral("stopped by signal %1; the ports are "
                                                         "closed")
                                              .arg(stops.signal()));
    }
    bool found = false;
    for (qsizetype i = 0; i < devices.size(); ++i) {
        const Probe& p = probes[std::size_t(i)];
        if (!p.panel)
            continue;
        if (!found && standardOutputIsTerminal())
            print(QStringLiteral("DEVICE\tCOM\tADDRESS\tPOINTS\n"));
        found = true;
        print(QStringLiteral("%1\t%2\taddress %3\t%4 points\n")
                  .arg(outside(devices[i]), comFor(settings, devices[i]))
                  .arg(p.read.address)
                  .arg(countOf(p.read.model.global.pointCount)));
    }
    if (!found)
        return fail(kNoAnswer,
                    QStringLiteral("no panel answered on %1")
                        .arg(devices.isEmpty() ? QStringLiteral("any port (none present)")
                                               : outside(devices.join(QStringLiteral(", ")))));
    return kOk;
}

int portsCommand(const QStringList& args, PortSettings& settings) {
    Command c(QStringLiteral("ports"),
              QStringLiteral("Lists the serial devices present and those bound to a Com number, "
                             "and which Com number opens each; --bind N DEVICE makes Com<N> open "
                             "DEVICE."),
              false);
    const QCommandLineOption bind{QStringLiteral("bind"), QStringLiteral("Map Com<N> to DEVICE."),
                                  QStringLiteral("N")};
    c.parser.addOption(bind);
    c.parser.addPositionalArgument(QStringLiteral("DEVICE"), QStringLiteral("With --bind."),
                                   QStringLiteral("[DEVICE]"));
    if (!c.parse(args, [&] { return c.parser.isSet(bind) ? 1 : 0; })) // DEVICE with --bind
        return kUsage;
    if (c.parser.isSet(bind)) {
        const std::optional<int> n = parsePortNumber(c.parser.value(bind));
        if (!n)
            return fail(kUsage, QStringLiteral("--bind takes a port number from %1 to %2")
                                    .arg(kMinPortNumber)
                                    .arg(kMaxPortNumber));
        // What the Setup dialog takes, and nothing else.
        const QString device = c.parser.positionalArguments()[0];
        if (!isSerialDevicePath(device))
            return fail(kUsage, QStringLiteral("%1: --bind takes the absolute path of a serial "
                                               "(character) device")
                                    .arg(outside(device)));
        const PortResult stored = settings.mapPort(*n, device);
        if (!stored.ok())
            return fail(kBadFile, QString::fromStdString(stored.detail()));
        tell(QStringLiteral("Com%1 now opens %2.\n").arg(*n).arg(outside(device)));
        return kOk;
    }
    const QList<DeviceInfo> listed = listedPorts(settings);
    if (!listed.isEmpty() && standardOutputIsTerminal())
        print(QStringLiteral("DEVICE\tCOM\tWHAT THE SYSTEM KNOWS OF IT\n"));
    for (const DeviceInfo& port : listed) {
        const DeviceInfo info = deviceInfo(port.path, listed);
        QString line = outside(info.path) + QLatin1Char('\t') + comFor(settings, info.path);
        for (const QString& s : describe(info).split(QLatin1Char('\n')).mid(2))
            line += QLatin1Char('\t') + outside(s);
        print(line + QLatin1Char('\n'));
    }
    return kOk;
}

int run(const QString& command, const QStringList& args, PortSettings& settings) {
    if (command == QLatin1String("read"))
        return readCommand(args, settings);
    if (command == QLatin1String("write"))
        return writeCommand(args, settings);
    if (command == QLatin1String("diff"))
        return diffCommand(args, settings);
    if (command == QLatin1String("show"))
        return showCommand(args, settings);
    if (command == QLatin1String("set-address"))
        return setAddressCommand(args, settings);
    if (command == QLatin1String("ports"))
        return portsCommand(args, settings);
    if (command == QLatin1String("find"))
        return findCommand(args, settings);
    tell(QStringLiteral("orvexctl: unknown command %1\n\n").arg(outside(command)) +
         QLatin1String(kUsageText));
    return kUsage;
}

} // namespace

int main(int argc, char** argv) {
    // Before Qt opens anything that could take the closed descriptor's number.
    if (standardOutputWasClosed())
        gOutputError = EBADF;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvexctl"));
    writeConsoleTextAsUtf8();
    QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h")) {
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
        args = QStringList{args[0], args[2], QStringLiteral("--help")};
    }
    const QString command = args.takeAt(1);
    const std::unique_ptr<QSettings> store = openUserSettings();
    PortSettings settings(*store);
    return finish(run(command, args, settings));
}
