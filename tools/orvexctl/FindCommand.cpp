#include "Commands.h"

#include "Command.h"
#include "ConsoleText.h"
#include "PanelSearch.h"
#include "PortList.h"

#include <filesystem>

namespace orvex::ctl {

namespace {

// The ports on which a panel answered, a line each; false when none did.
bool printFound(const std::vector<panel::SearchResult>& ports, const PortSettings& settings) {
    bool found = false;
    for (const panel::SearchResult& port : ports) {
        if (!port.panel)
            continue;
        if (!found && standardOutputIsTerminal())
            print(QStringLiteral("DEVICE\tCOM\tADDRESS\tPOINTS\n"));
        found = true;
        print(QStringLiteral("%1\t%2\taddress %3\t%4 points\n")
                  .arg(outside(port.device), comFor(settings, port.device))
                  .arg(port.panel->address)
                  .arg(countOf(port.panel->model.global.pointCount)));
    }
    return found;
}

// What became of the ports on which no panel was found.
struct Unanswered {
    QStringList silent;
    int notAsked = 0;   // not opened, or the request not sent
    QStringList advice; // on those, each told once
};

// What a path is when it is no device a port opens; empty for a device, or none.
QString kindOf(const QString& device) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status st = fs::status(fs::path(device.toStdU16String()), error);
    if (error || fs::is_character_file(st))
        return {};
    return fs::is_fifo(st)           ? QStringLiteral("a FIFO")
           : fs::is_regular_file(st) ? QStringLiteral("a regular file")
           : fs::is_directory(st)    ? QStringLiteral("a directory")
           : fs::is_socket(st)       ? QStringLiteral("a socket")
           : fs::is_block_file(st)   ? QStringLiteral("a block device")
                                     : QString();
}

// A port that would not open, or took no request: its reason on a line, as the detail names
// it. The advice after it (a descriptor limit, a lock) is kept to be told once; for a path
// that is not there, it would list every device present, which the search asks anyway.
void notAsked(const panel::SearchResult& port, Unanswered& left) {
    const QString& detail = port.outcome.detail;
    const QString kind = kindOf(port.device);
    tell(QStringLiteral("orvexctl: not asked: %1%2\n")
             .arg(detail.section(QLatin1Char('\n'), 0, 0),
                  kind.isEmpty() ? QString()
                                 : QStringLiteral(" (%1, not a serial device)").arg(kind)));
    ++left.notAsked;
    const QString advice = detail.section(QLatin1Char('\n'), 1);
    std::error_code error;
    if (!advice.isEmpty() && !left.advice.contains(advice) &&
        std::filesystem::exists(std::filesystem::path(port.device.toStdU16String()), error))
        left.advice << advice;
}

// A port that could not be asked, or on which bytes came that were no panel's answer, is not a
// silent one: each is named on standard error with why, or with what came.
Unanswered toldWhatCame(const std::vector<panel::SearchResult>& ports) {
    Unanswered left;
    for (const panel::SearchResult& port : ports) {
        if (port.panel)
            continue;
        if (isPortFailure(port.outcome.message)) {
            notAsked(port, left);
            continue;
        }
        if (!port.heard) {
            left.silent << port.device;
            continue;
        }
        const QString& detail = port.notAPanel.isEmpty() ? port.outcome.detail : port.notAPanel;
        const QString why = detail.split(QLatin1Char('\n')).join(QLatin1Char(' '));
        tell(QStringLiteral("orvexctl: %1: %2\n").arg(outside(port.device), why));
    }
    return left;
}

// A search that could not ask every port given has not looked everywhere, whatever it found.
int notAllAsked(const Unanswered& left, qsizetype given, bool found) {
    for (const QString& advice : left.advice)
        tell(advice + QLatin1Char('\n'));
    if (!found && !left.silent.isEmpty())
        tell(QStringLiteral("orvexctl: no panel answered on %1\n")
                 .arg(outside(left.silent.join(QStringLiteral(", ")))));
    return fail(kNoPort, QStringLiteral("%1 of the %2 ports could not be asked, each named above "
                                        "with why ('orvexctl read -d DEVICE' gives advice on "
                                        "one)")
                             .arg(left.notAsked)
                             .arg(given));
}

} // namespace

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
    if (devices.isEmpty())
        devices = searchablePorts(settings);
    const panel::SearchResults results =
        panel::searchPanels(settings, devices, c.parser.isSet(c.once));
    if (results.signal != 0)
        return fail(128 + results.signal, QStringLiteral("stopped by signal %1; the ports are "
                                                         "closed")
                                              .arg(results.signal));
    const bool found = printFound(results.ports, settings);
    const Unanswered left = toldWhatCame(results.ports);
    const QStringList& silent = left.silent;
    if (left.notAsked > 0)
        return notAllAsked(left, devices.size(), found);
    if (found)
        return kOk;
    if (devices.isEmpty())
        return fail(kNoAnswer, QStringLiteral("no panel answered on any port (none present)"));
    if (silent.isEmpty())
        return fail(kNoAnswer, QStringLiteral("no panel answered: what came on each port is "
                                              "told above"));
    return fail(
        kNoAnswer,
        QStringLiteral("no panel answered on %1").arg(outside(silent.join(QStringLiteral(", ")))));
}

} // namespace orvex::ctl
