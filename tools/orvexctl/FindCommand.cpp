#include "Commands.h"

#include "Command.h"
#include "ConsoleText.h"
#include "PanelSearch.h"
#include "PortList.h"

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

// A port on which bytes came that were no panel's answer is not a silent one: each is named on
// standard error with what came. The silent ones are given back.
QStringList toldWhatCame(const std::vector<panel::SearchResult>& ports) {
    QStringList silent;
    for (const panel::SearchResult& port : ports) {
        if (port.panel)
            continue;
        if (!port.heard) {
            silent << port.device;
            continue;
        }
        const QString& detail = port.notAPanel.isEmpty() ? port.outcome.detail : port.notAPanel;
        const QString why = detail.split(QLatin1Char('\n')).join(QLatin1Char(' '));
        tell(QStringLiteral("orvexctl: %1: %2\n").arg(outside(port.device), why));
    }
    return silent;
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
    const QStringList silent = toldWhatCame(results.ports);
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
